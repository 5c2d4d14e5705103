#pragma once

#include <gtk/gtk.h>

#include <string_view>

#include "downloads/download.hpp"
#include "keel/desktop.hpp"

namespace keel::gtk {

// Tells the user, in a small dialog beside `parent` titled with the `product`'s name, that a
// download has ended. A saved file can be opened or shown in its folder from there, through the
// desktop's handlers. The dialog leaves the window usable and goes with it.
void show_download_notice(GtkWindow* parent, std::string_view product,
                          const downloads::Notice& notice, Desktop& desktop);

}  // namespace keel::gtk
