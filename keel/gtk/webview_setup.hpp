#pragma once

#include <webkit2/webkit2.h>

#include <filesystem>

#include "app.hpp"
#include "keel/config.hpp"

namespace keel::gtk {

// What every web context of the program carries: the app-local scheme, the bridge's web
// extension from `extension_folder`, and downloads that ask where to save.
void equip_web_context(WebKitWebContext* context, const std::filesystem::path& extension_folder,
                       App& app);

// The web view of the defined window `config`, in `shared` or, for a private window, in a
// context of its own; with the window's script, developer tools, user agent and background, and
// WebRTC and the StorageManager API on.
WebKitWebView* make_webview(WebKitWebContext* shared, const std::filesystem::path& extension_folder,
                            App& app, const WindowConfig& config);

}  // namespace keel::gtk
