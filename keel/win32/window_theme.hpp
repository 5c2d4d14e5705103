#pragma once

#include <windows.h>

#include "keel/config.hpp"

namespace keel::win32 {

// Whether the user chose dark for programs (Settings, Colours): the theme the desktop asks of a
// window that does not choose its own.
Theme system_theme();

// Gives the window's title bar the system's theme, light or dark. Before Windows 10 20H1, and
// under Wine, there is no dark title bar, and the window keeps the light one.
void follow_system_theme(HWND window);

// Whether a WM_SETTINGCHANGE with `lparam` says that the user chose another theme.
bool theme_changed(LPARAM lparam);

}  // namespace keel::win32
