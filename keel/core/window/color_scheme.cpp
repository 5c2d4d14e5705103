/*
 * Reduces the desktop's color setting, read as a portal number or GNOME text, to a ColorScheme and
 * then to a dark-or-not choice, where no preference counts as not dark.
 */
#include "color_scheme.hpp"

#include <algorithm>

namespace keel::window {

ColorScheme color_scheme_from_portal(uint32_t value) {
  switch (value) {
    case 1:
      return ColorScheme::prefer_dark;
    case 2:
      return ColorScheme::prefer_light;
    default:
      return ColorScheme::no_preference;
  }
}

ColorScheme color_scheme_from_gsettings(std::string_view value) {
  if (value == "prefer-dark") return ColorScheme::prefer_dark;
  if (value == "prefer-light") return ColorScheme::prefer_light;
  return ColorScheme::no_preference;
}

bool follows_desktop_color_scheme(std::span<const WindowConfig> windows) {
  // One themed window is enough to stop following; an empty list follows.
  return std::none_of(windows.begin(), windows.end(),
                      [](const WindowConfig& window) { return window.theme.has_value(); });
}

bool prefers_dark(ColorScheme desktop) {
  return desktop == ColorScheme::prefer_dark;
}

}  // namespace keel::window
