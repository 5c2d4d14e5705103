#pragma once

#include <gtk/gtk.h>

#include <optional>
#include <span>

#include "app.hpp"
#include "keel/config.hpp"
#include "window/popup.hpp"

namespace keel::gtk {

// The top-level window of the defined window `config`, not yet shown: its size, limits and
// place, its switches, `icon` with its other sizes, and a transparent one's visual. Until its web
// view is in, it shows the colour that the web view shows first, so that nothing changes colour
// when the view arrives. Without `icon` the desktop's icon of the program's name shows.
GtkWindow* make_window(const WindowConfig& config, const std::optional<Image>& icon,
                       std::span<const Image> other_icon_sizes);

// The web view is in: the window's own colour goes, so that a menu bar above the view shows the
// theme's colour.
void stop_painting_like_webview(GtkWindow* window);

// Names the window's accessible object by its title, for a screen reader: a message dialog's is
// otherwise named by its kind ("Question", "Information"), and its title reaches no one.
void name_by_title(GtkWindow* window);

// Closes every window as the user closing each would: closing the last one ends the program.
void close_every_window();

// Tells `app` that `window`, of `kind`, has opened and, later, that it has closed: the app
// decides which windows keep the program running.
void report_to_app(GtkWindow* window, App& app, window::WindowKind kind);

}  // namespace keel::gtk
