#pragma once

// For keel's own live tests only; not part of keel's API and never used by a program.

#include <webkit2/webkit2.h>

#include <string>

namespace keel::detail::testing {

// Called with every web view the backend creates, with its label, before it starts loading.
using WebViewHook = void (*)(WebKitWebView* view, const std::string& label);
void set_webview_hook(WebViewHook hook);

}  // namespace keel::detail::testing
