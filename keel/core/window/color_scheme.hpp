#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "keel/config.hpp"

namespace keel::window {

// The desktop's choice of light or dark, as the user set it in its settings.
enum class ColorScheme { no_preference, prefer_dark, prefer_light };

// The desktop settings portal's value of "color-scheme" in "org.freedesktop.appearance":
// 0 no preference, 1 dark, 2 light. A value it may add later is no preference.
ColorScheme color_scheme_from_portal(uint32_t value);

// The GNOME setting "color-scheme" of "org.gnome.desktop.interface": "default",
// "prefer-dark" or "prefer-light"; any other text is no preference.
ColorScheme color_scheme_from_gsettings(std::string_view value);

// Whether the program follows the desktop's choice while it runs: not when a defined window names
// its theme, which the program chose for it.
bool follows_desktop_color_scheme(std::span<const WindowConfig> windows);

// Whether the windows ask the toolkit for the dark variant of its theme, which the web engine
// passes on to pages as prefers-color-scheme: dark.
bool prefers_dark(ColorScheme desktop);

}  // namespace keel::window
