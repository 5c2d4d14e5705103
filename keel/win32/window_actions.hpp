#pragma once

#include <windows.h>

#include "backend/labelled.hpp"
#include "backend/menu_entry.hpp"

namespace keel::win32 {

// Does what a standard menu item does in `window`: the editing ones act on its web view, which
// has the keyboard focus whenever the window has it, as the user's keys would; the others act on
// the window, or on every window of `windows` for quit.
void perform(MenuAction action, HWND window, const Labelled<HWND>& windows);

// Whether the window fills its monitor without its frame, as the fullscreen item leaves it.
bool is_fullscreen(HWND window);

}  // namespace keel::win32
