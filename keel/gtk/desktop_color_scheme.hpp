#pragma once

#include <span>

#include "keel/config.hpp"

namespace keel::gtk {

// Follows the desktop's choice of light or dark while the program runs, unless core's rule says
// the windows keep their own (window/color_scheme.hpp): read from the desktop's settings portal on
// the session bus, else from GNOME's settings where their schema is installed, and handed to GTK
// as its preference for the dark variant of the theme, which the web engine passes on to pages.
// GTK 3 itself reads only the theme's name, which GNOME's Dark style leaves as it is.
void follow_desktop_color_scheme(std::span<const WindowConfig> windows);

}  // namespace keel::gtk
