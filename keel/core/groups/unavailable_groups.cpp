#include <array>

#include "groups/groups.hpp"

namespace keel::groups {

// Groups whose commands this platform does not offer yet: each answers every command of its
// vocabulary with an error that says so.

constexpr std::array<std::string_view, 22> kMenuCommands = {"append",
                                                            "create_default",
                                                            "get",
                                                            "insert",
                                                            "is_checked",
                                                            "is_enabled",
                                                            "items",
                                                            "new",
                                                            "popup",
                                                            "prepend",
                                                            "remove",
                                                            "remove_at",
                                                            "set_accelerator",
                                                            "set_as_app_menu",
                                                            "set_as_help_menu_for_nsapp",
                                                            "set_as_window_menu",
                                                            "set_as_windows_menu_for_nsapp",
                                                            "set_checked",
                                                            "set_enabled",
                                                            "set_icon",
                                                            "set_text",
                                                            "text"};
constexpr std::array<std::string_view, 22> kMenuDefaults = {"new",
                                                            "append",
                                                            "prepend",
                                                            "insert",
                                                            "remove",
                                                            "remove_at",
                                                            "items",
                                                            "get",
                                                            "popup",
                                                            "create_default",
                                                            "set_as_app_menu",
                                                            "set_as_window_menu",
                                                            "text",
                                                            "set_text",
                                                            "is_enabled",
                                                            "set_enabled",
                                                            "set_accelerator",
                                                            "set_as_windows_menu_for_nsapp",
                                                            "set_as_help_menu_for_nsapp",
                                                            "is_checked",
                                                            "set_checked",
                                                            "set_icon"};
constexpr access::Vocabulary kMenuVocabulary{"core:menu", kMenuCommands, kMenuDefaults};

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
constexpr access::Vocabulary kTrayVocabulary{"core:tray", kTrayCommands, kTrayDefaults};

std::unique_ptr<Plugin> make_menu_group() {
  return std::make_unique<CommandGroup>(kMenuVocabulary, CommandGroup::Commands{});
}

std::unique_ptr<Plugin> make_tray_group() {
  return std::make_unique<CommandGroup>(kTrayVocabulary, CommandGroup::Commands{});
}

}  // namespace keel::groups
