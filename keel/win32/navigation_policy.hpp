#pragma once

#include "event_subscriptions.hpp"
#include "webview2_com.hpp"

namespace keel::win32 {

// Holds the web view's top-level document to core's rule for where it may go
// (window/top_level_navigation.hpp), as gtk/navigation_policy.cpp does on Linux: a file dropped
// on the window, which the engine would open in place of the page, is not. The handler is held
// by `handlers`; the engine's answer when it refuses it.
HRESULT keep_top_level_navigations_to_the_rule(ICoreWebView2* webview,
                                               EventSubscriptions& handlers);

}  // namespace keel::win32
