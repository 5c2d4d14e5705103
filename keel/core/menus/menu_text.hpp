#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "backend/menu_entry.hpp"

namespace keel::menus {

// The text with each `mark` doubled: a menu reads a single one as the mark of the letter after
// it (the desktop menu protocol's "_", Windows' "&"), and a page's text means its characters.
std::string with_marks_doubled(std::string_view text, char mark);

// The accelerator as Windows writes it beside a menu item's text: "Ctrl+Shift+S", "Alt+F4".
// Nothing for one with the Windows key, which the shell keeps for itself: such an item shows no
// key and has none.
std::optional<std::string> windows_accelerator_label(const Accelerator& accelerator);

// A menu item's text as a Windows menu takes it: the page's text with "&" doubled, then a tab
// and the accelerator's label when it has one Windows can bind.
std::string windows_menu_text(std::string_view text, const std::optional<Accelerator>& accelerator);

}  // namespace keel::menus
