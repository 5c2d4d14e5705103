#pragma once

#include <array>
#include <string_view>

#include "backend/menu_entry.hpp"
#include "keel/error.hpp"

namespace keel::menus {

// Keys an accelerator may name besides letters, digits and function keys.
inline constexpr std::array<std::string_view, 20> kAcceleratorKeyNames = {
    "Space", "Enter", "Tab",    "Backspace", "Delete", "Escape", "Insert",
    "Home",  "End",   "PageUp", "PageDown",  "Up",     "Down",   "Left",
    "Right", "Plus",  "Minus",  "Equal",     "Comma",  "Period"};

// Reads "Ctrl+Shift+S", "CmdOrCtrl+Q", "Alt+F4": modifiers, then one key, joined by "+", in any
// letter case. Modifiers: Ctrl (Control), Shift, Alt (Option), Super (Cmd, Command, Meta);
// CmdOrCtrl (CommandOrControl) is Ctrl here.
Result<Accelerator> parse_accelerator(std::string_view text);

}  // namespace keel::menus
