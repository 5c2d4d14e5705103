#pragma once

#include <gtk/gtk.h>

#include <optional>

#include "app.hpp"
#include "keel/config.hpp"
#include "window/popup.hpp"

namespace keel::gtk {

// The top-level window of the defined window `config`, not yet shown: its size, limits and
// place, its switches, `icon`, and a transparent one's visual. Until its web view is in, it shows
// the colour that the web view shows first, so that nothing changes colour when the view arrives.
GtkWindow* make_window(const WindowConfig& config, const std::optional<Image>& icon);

// The web view is in: the window's own colour goes, so that a menu bar above the view shows the
// theme's colour.
void stop_painting_like_webview(GtkWindow* window);

// Tells `app` that `window`, of `kind`, has opened and, later, that it has closed: the app
// decides which windows keep the program running.
void report_to_app(GtkWindow* window, App& app, window::WindowKind kind);

}  // namespace keel::gtk
