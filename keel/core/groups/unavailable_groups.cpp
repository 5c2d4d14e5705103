/*
 * Declares the tray vocabulary and builds a group for it with an empty handler table. The names
 * are therefore known to the access rules even though no handler stands behind them.
 */
#include <array>

#include "groups/groups.hpp"

namespace keel::groups {

// Groups whose commands this platform does not offer yet: each answers every command of its
// vocabulary with an error that says so.

constexpr std::array<std::string_view, 12> kTrayCommands = {"get_by_id",
                                                            "new",
                                                            "remove_by_id",
                                                            "set_icon",
                                                            "set_icon_as_template",
                                                            "set_icon_with_as_template",
                                                            "set_menu",
                                                            "set_show_menu_on_left_click",
                                                            "set_temp_dir_path",
                                                            "set_title",
                                                            "set_tooltip",
                                                            "set_visible"};
// The same twelve names as above in another order, so the default set covers the whole vocabulary.
// The sizes are written out: a name added without raising the size does not compile, while too
// large a size leaves empty names at the end.
constexpr std::array<std::string_view, 12> kTrayDefaults = {"new",
                                                            "get_by_id",
                                                            "remove_by_id",
                                                            "set_icon",
                                                            "set_menu",
                                                            "set_tooltip",
                                                            "set_title",
                                                            "set_visible",
                                                            "set_temp_dir_path",
                                                            "set_icon_as_template",
                                                            "set_icon_with_as_template",
                                                            "set_show_menu_on_left_click"};
// Has no extern declaration in groups.hpp, so unlike the other groups' vocabularies it stays
// private to this file.
constexpr access::Vocabulary kTrayVocabulary{"core:tray", kTrayCommands, kTrayDefaults};

std::unique_ptr<Plugin> make_tray_group() {
  // The table is empty on purpose: it is what makes every command end in the error described
  // above. A command that gains a handler is entered here under its vocabulary name.
  return std::make_unique<CommandGroup>(kTrayVocabulary, CommandGroup::Commands{});
}

}  // namespace keel::groups
