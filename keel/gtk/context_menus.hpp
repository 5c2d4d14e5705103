#pragma once

#include <webkit2/webkit2.h>

namespace keel::gtk {

// Takes the entries that lead nowhere out of the view's context menus; a menu left with no
// entry is not shown.
void trim_context_menus(WebKitWebView* view);

}  // namespace keel::gtk
