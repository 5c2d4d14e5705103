/*
 * Builds a GTK top-level window from its configuration and looks after it until it closes.
 * Geometry, switches, icon, visual and background are applied while the window is still hidden, so
 * that it first appears in its final form. The background is a CSS provider stored on the window
 * itself, where a later call finds it and takes it away once the web view is in. Opening and
 * closing are reported to the app through the window's destroy signal.
 */
#include "gtk_window.hpp"

#include <cstdio>

#include "content_size.hpp"
#include "window/first_paint.hpp"
#include "window/window_placement.hpp"

namespace keel::gtk {
namespace {

constexpr char kWaitingPaintKey[] = "keel-waiting-paint";

// GTK sizes are logical pixels: the display's scale factor is applied by GDK.
constexpr double kLogicalScale = 1;

void apply_geometry(GtkWindow* window, const WindowConfig& config) {
  gtk_window_set_default_size(window,
                              static_cast<int>(window::to_physical(config.width, kLogicalScale)),
                              static_cast<int>(window::to_physical(config.height, kLogicalScale)));
  auto limits = window::content_limits(config, kLogicalScale);
  // GTK reads just the fields that the mask names, so a window with a minimum alone leaves the
  // maximum at zero without being held to it.
  GdkGeometry hints{};
  int mask = 0;
  if (limits.min) {
    hints.min_width = static_cast<int>(limits.min->width);
    hints.min_height = static_cast<int>(limits.min->height);
    mask |= GDK_HINT_MIN_SIZE;
  }
  if (limits.max) {
    hints.max_width = static_cast<int>(limits.max->width);
    hints.max_height = static_cast<int>(limits.max->height);
    mask |= GDK_HINT_MAX_SIZE;
  }
  if (mask != 0) set_content_size_limits(window, hints, GdkWindowHints(mask));
  switch (window::opening_of(config)) {
    case window::Opening::at_position: {
      auto at = window::defined_position(config, kLogicalScale);
      // The window is not shown yet, so GTK keeps this as its initial position.
      gtk_window_move(window, at.x, at.y);
      break;
    }
    case window::Opening::centred:
      gtk_window_set_position(window, GTK_WIN_POS_CENTER);
      break;
    case window::Opening::anywhere:
      break;
  }
}

void apply_switches(GtkWindow* window, const WindowConfig& config) {
  gtk_window_set_title(window, config.title.c_str());
  gtk_window_set_resizable(window, config.resizable);
  gtk_window_set_decorated(window, config.decorations);
  gtk_window_set_deletable(window, config.closable);
  gtk_window_set_accept_focus(window, config.focusable);
  gtk_window_set_focus_on_map(window, config.focus);
  gtk_window_set_keep_above(window, config.always_on_top);
  gtk_window_set_keep_below(window, config.always_on_bottom);
  gtk_window_set_skip_taskbar_hint(window, config.skip_taskbar);
  // Sticking, maximizing and fullscreen are requests that GTK remembers for a hidden window and
  // passes on when it is shown.
  if (config.visible_on_all_workspaces) gtk_window_stick(window);
  if (config.maximized) gtk_window_maximize(window);
  if (config.fullscreen) gtk_window_fullscreen(window);
  // The setting belongs to the default GtkSettings, not to this window: it reaches the program's
  // other windows too, and the last window made with a theme decides.
  if (config.theme) {
    g_object_set(gtk_settings_get_default(), "gtk-application-prefer-dark-theme",
                 *config.theme == Theme::dark, nullptr);
  }
}

// The pixels are constant data that outlive every window: referenced, not copied.
GdkPixbuf* pixbuf_of(const Image& image) {
  // Four bytes a pixel: a 32 by 32 image must hold exactly 4096. A mismatch would let GdkPixbuf
  // read past the pixels, as it trusts the sizes it is given.
  if (image.width == 0 || image.rgba.size() != size_t{image.width} * image.height * 4)
    return nullptr;
  return gdk_pixbuf_new_from_data(image.rgba.data(), GDK_COLORSPACE_RGB, TRUE, 8,
                                  static_cast<int>(image.width), static_cast<int>(image.height),
                                  static_cast<int>(image.width * 4), nullptr, nullptr);
}

// Every size, so that the desktop picks the one that fits its scale and place.
void apply_icon(GtkWindow* window, const std::optional<Image>& icon,
                std::span<const Image> other_sizes) {
  if (!icon) return;
  GList* pixbufs = nullptr;
  if (GdkPixbuf* pixbuf = pixbuf_of(*icon)) pixbufs = g_list_append(pixbufs, pixbuf);
  // Without a usable main icon the other sizes are not tried, and the window keeps the default
  // icon.
  if (!pixbufs) return;
  for (const auto& image : other_sizes) {
    if (GdkPixbuf* pixbuf = pixbuf_of(image)) pixbufs = g_list_append(pixbufs, pixbuf);
  }
  // The window takes its own references to the pixbufs, so the list and the references made here
  // are released straight after.
  gtk_window_set_icon_list(window, pixbufs);
  g_list_free_full(pixbufs, g_object_unref);
}

void make_transparent(GtkWindow* window) {
  GdkScreen* screen = gtk_widget_get_screen(GTK_WIDGET(window));
  // The visual has to be chosen before the window is realized. A screen without an alpha channel
  // has none to offer, and the window then keeps its default visual.
  if (GdkVisual* visual = gdk_screen_get_rgba_visual(screen)) {
    gtk_widget_set_visual(GTK_WIDGET(window), visual);
  }
  gtk_widget_set_app_paintable(GTK_WIDGET(window), TRUE);
}

// A transparent window paints nothing.
void paint_like_its_webview(GtkWindow* window, const WindowConfig& config) {
  if (config.transparent) return;
  Color colour = window::first_paint_colour(config);
  char css[96];
  std::snprintf(css, sizeof css, "window { background-color: rgba(%u, %u, %u, %.3f); }",
                unsigned{colour.red}, unsigned{colour.green}, unsigned{colour.blue},
                colour.alpha / 255.0);
  GtkCssProvider* provider = gtk_css_provider_new();
  gtk_css_provider_load_from_data(provider, css, -1, nullptr);
  gtk_style_context_add_provider(gtk_widget_get_style_context(GTK_WIDGET(window)),
                                 GTK_STYLE_PROVIDER(provider),
                                 GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  // The reference from creation passes to the window, which drops it when the key is cleared or
  // the window is finalized; the style context holds its own.
  g_object_set_data_full(G_OBJECT(window), kWaitingPaintKey, provider, g_object_unref);
}

}  // namespace

GtkWindow* make_window(const WindowConfig& config, const std::optional<Image>& icon,
                       std::span<const Image> other_icon_sizes) {
  auto* window = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  apply_geometry(window, config);
  apply_switches(window, config);
  apply_icon(window, icon, other_icon_sizes);
  if (config.transparent) make_transparent(window);
  paint_like_its_webview(window, config);
  return window;
}

void stop_painting_like_webview(GtkWindow* window) {
  auto* provider =
      static_cast<GtkStyleProvider*>(g_object_get_data(G_OBJECT(window), kWaitingPaintKey));
  // Nothing is stored for a transparent window, or after an earlier call, so calling again does no
  // harm.
  if (!provider) return;
  gtk_style_context_remove_provider(gtk_widget_get_style_context(GTK_WIDGET(window)), provider);
  g_object_set_data(G_OBJECT(window), kWaitingPaintKey, nullptr);
}

void name_by_title(GtkWindow* window) {
  const char* title = gtk_window_get_title(window);
  atk_object_set_name(gtk_widget_get_accessible(GTK_WIDGET(window)), title ? title : "");
}

void close_every_window() {
  GList* windows = gtk_window_list_toplevels();
  for (GList* at = windows; at; at = at->next) {
    // The list also holds popup windows, such as those of open menus, which are not the user's to
    // close.
    if (gtk_window_get_window_type(GTK_WINDOW(at->data)) == GTK_WINDOW_TOPLEVEL) {
      // GTK sends the delete event later from the main loop, so no window is destroyed while the
      // list is being walked.
      gtk_window_close(GTK_WINDOW(at->data));
    }
  }
  g_list_free(windows);
}

void report_to_app(GtkWindow* window, App& app, window::WindowKind kind) {
  struct Reported {
    App* app;
    window::WindowKind kind;
  };
  // Counted at this call, whether or not the window is shown yet. The app is kept by address for
  // the destroy handler and so must outlive the window.
  app.window_opened(kind);
  g_signal_connect_data(
      window, "destroy", G_CALLBACK(+[](GtkWidget*, Reported* reported) {
        reported->app->window_closed(reported->kind);
      }),
      new Reported{&app, kind},
      [](gpointer reported, GClosure*) { delete static_cast<Reported*>(reported); },
      GConnectFlags{});
}

}  // namespace keel::gtk
