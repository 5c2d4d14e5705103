#pragma once

#include <webkit2/webkit2.h>

namespace keel::gtk {

// Holds the view's top-level document to core's rule for where it may go: a file dropped on the
// window, or an address typed for it, does not replace the page with a local file.
void keep_top_level_navigations_to_the_rule(WebKitWebView* view);

}  // namespace keel::gtk
