#pragma once

#include <webkit2/webkit2.h>

#include <optional>
#include <string>

#include "app.hpp"
#include "keel/error.hpp"
#include "window/popup.hpp"

namespace keel::gtk {

// Loads the bridge's web-process extension into every web process of `context`, with the run
// key and the page scripts. An error when the extension cannot be found beside the executable.
std::optional<Error> load_bridge_extension(WebKitWebContext* context, App& app);

// Carries the command requests of `view`'s pages to the bridge and the replies back.
void connect_bridge(WebKitWebView* view, bridge::Bridge& bridge, const std::string& window_label,
                    const std::string& webview_label, window::WindowKind window_kind);

}  // namespace keel::gtk
