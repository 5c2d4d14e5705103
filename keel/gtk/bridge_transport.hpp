#pragma once

#include <webkit2/webkit2.h>

#include <filesystem>
#include <string>

#include "app.hpp"
#include "keel/error.hpp"
#include "window/popup.hpp"

namespace keel::gtk {

// The folder of the bridge's web-process extension, beside the executable; an error when it is
// not there.
Result<std::filesystem::path> find_bridge_extension();

// Loads the extension in `folder` into every web process of `context`, with the run key and the
// page scripts.
void load_bridge_extension(WebKitWebContext* context, const std::filesystem::path& folder,
                           App& app);

// Carries the command requests of `view`'s pages to the app's bridge and the replies back, and
// tells the app when an iframe's document goes.
void connect_bridge(WebKitWebView* view, App& app, const std::string& window_label,
                    const std::string& webview_label, window::WindowKind window_kind);

}  // namespace keel::gtk
