#pragma once

#include <webkit2/webkit2.h>

namespace keel::gtk {

// The window of a popup whose page `opener`'s page asked for. It closes with the opener's
// window, when its page calls window.close() and when the user closes it; its title follows its
// page. It is shown once the engine has the page's window features, where the core rule puts it
// on the opener's monitor.
GtkWindow* make_popup_window(WebKitWebView* opener, WebKitWebView* popup);

}  // namespace keel::gtk
