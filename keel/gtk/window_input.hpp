#pragma once

#include <webkit2/webkit2.h>

namespace keel::gtk {

// Fills `window` with `view` below a find bar, and gives the window its keys and mouse
// buttons: find, reload, back and forward, print, closing it and quitting.
void add_webview_with_controls(GtkWindow* window, WebKitWebView* view);

}  // namespace keel::gtk
