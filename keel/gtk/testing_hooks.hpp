#pragma once

// For keel's own live tests only; not part of keel's API and never used by a program.

#include <webkit2/webkit2.h>

#include <string>

#include "app.hpp"

namespace keel::gtk::testing {

// Called with every web view the backend creates, with its label, before it starts loading.
using WebViewHook = void (*)(WebKitWebView* view, const std::string& label);
void set_webview_hook(WebViewHook hook);

// Called once with the running application, when its event loop has been created.
using AppHook = void (*)(App& app);
void set_app_hook(AppHook hook);

}  // namespace keel::gtk::testing
