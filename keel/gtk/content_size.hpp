#pragma once

#include <gtk/gtk.h>

namespace keel::gtk {

// A window's size limits are its web view's: the window definition's minimum and maximum apply
// to the content below a menu bar, so a bar's height is added to them.
void set_content_size_limits(GtkWindow* window, const GdkGeometry& limits, GdkWindowHints which);
// Grows or shrinks the window by `change` in height, above the web view, and its limits with it.
void add_height_above_content(GtkWindow* window, int change);

}  // namespace keel::gtk
