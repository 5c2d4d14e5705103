#pragma once

#include <gtk/gtk.h>

#include "downloads/download.hpp"
#include "keel/desktop.hpp"

namespace keel::gtk {

// Tells the user, in a small dialog beside `parent`, that a download has ended. A saved file can
// be opened or shown in its folder from there, through the desktop's handlers. The dialog leaves
// the window usable and goes with it.
void show_download_notice(GtkWindow* parent, const downloads::Notice& notice, Desktop& desktop);

}  // namespace keel::gtk
