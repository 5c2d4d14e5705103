/*
 * Answers the shell's questions about windows, web views, monitors and the pointer, and carries
 * out its requests for developer tools, menus and tray icons. A request about a window starts by
 * looking up its label in the map of web views shared with the backend, and reaches the window as
 * the view's toplevel. Measurements are read from GTK and GDK and multiplied by a scale factor on
 * the way out. An unknown label gives an empty result, false or an error, according to the method.
 */
#include "gtk_shell_ops.hpp"

#include <algorithm>
#include <cctype>

#include "backend/webview_errors.hpp"
#include "native_menus.hpp"
#include "pixbuf_decoder.hpp"

namespace keel::gtk {
namespace {

// GDK measures in logical pixels; pages are told physical ones.
PhysicalPosition physical_position(int x, int y, int scale) {
  return {x * scale, y * scale};
}

// Negative lengths are raised to 0 before the cast: a width of -1 at scale 2 would otherwise turn
// into 4294967294.
PhysicalSize physical_size(int width, int height, int scale) {
  return {static_cast<uint32_t>(std::max(width, 0) * scale),
          static_cast<uint32_t>(std::max(height, 0) * scale)};
}

// The work area is the part of the monitor that the desktop's panels leave free. Both rectangles
// use the monitor's own scale, so 1920 by 1080 at scale 2 is told as 3840 by 2160.
Monitor describe(GdkMonitor* monitor) {
  int scale = gdk_monitor_get_scale_factor(monitor);
  GdkRectangle area, work;
  gdk_monitor_get_geometry(monitor, &area);
  gdk_monitor_get_workarea(monitor, &work);
  Monitor out;
  // On X11 the model is the output's name ("DP-1").
  if (const char* model = gdk_monitor_get_model(monitor)) out.name = model;
  out.position = physical_position(area.x, area.y, scale);
  out.size = physical_size(area.width, area.height, scale);
  out.scale_factor = scale;
  out.work_position = physical_position(work.x, work.y, scale);
  out.work_size = physical_size(work.width, work.height, scale);
  return out;
}

// GTK has one theme for the whole program: dark when asked for or when its name says so.
Theme current_theme() {
  gboolean prefer_dark = FALSE;
  gchar* name = nullptr;
  g_object_get(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", &prefer_dark,
               "gtk-theme-name", &name, nullptr);
  // The property hands out a copy of the name, which is ours to free, and it may be null.
  std::string lower = name ? name : "";
  g_free(name);
  for (auto& c : lower)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // Either sign is enough: "Adwaita-dark" counts as dark even when the preference is off. The name
  // is lowered first so that "Dark" matches too.
  return prefer_dark || lower.ends_with("dark") ? Theme::dark : Theme::light;
}

// Counts on the view being inside a window, as it is once the backend has hosted it.
GtkWindow* window_of(WebKitWebView* view) {
  return GTK_WINDOW(gtk_widget_get_toplevel(GTK_WIDGET(view)));
}

}  // namespace

WebKitWebView* GtkShellOps::find(std::string_view label) const {
  return find_labelled(webviews_, label);
}

std::vector<std::string> GtkShellOps::window_labels() const {
  return labels_of(webviews_);
}

// Reads the state afresh at each call. What depends on the desktop comes from the GDK surface,
// which exists only once the window is realised; the rest is asked of GTK in either case.
std::optional<WindowState> GtkShellOps::window_state(std::string_view label) const {
  WebKitWebView* view = find(label);
  if (!view) return std::nullopt;
  GtkWindow* window = window_of(view);
  GtkWidget* widget = GTK_WIDGET(window);
  int scale = gtk_widget_get_scale_factor(widget);

  WindowState state;
  const char* title = gtk_window_get_title(window);
  state.title = title ? title : "";
  state.scale_factor = scale;

  // The inner size is that of the web view, not the window, so a menu bar or other widgets around
  // the view are left out.
  GtkAllocation content;
  gtk_widget_get_allocation(GTK_WIDGET(view), &content);
  state.inner_size = physical_size(content.width, content.height, scale);
  GdkWindow* surface = gtk_widget_get_window(widget);
  if (surface) {
    int x = 0, y = 0, dx = 0, dy = 0;
    gdk_window_get_origin(surface, &x, &y);
    // The surface's origin is on the screen and the view's offset is within the window, so their
    // sum is where the page begins. With the origin at (100, 50), the view 30 below the top and
    // scale 2, the page is at (200, 160).
    gtk_widget_translate_coordinates(GTK_WIDGET(view), widget, 0, 0, &dx, &dy);
    state.inner_position = physical_position(x + dx, y + dy, scale);
    GdkRectangle frame;
    // Unlike the origin above, this takes in the frame that the window manager draws around the
    // window.
    gdk_window_get_frame_extents(surface, &frame);
    state.outer_position = physical_position(frame.x, frame.y, scale);
    state.outer_size = physical_size(frame.width, frame.height, scale);
    GdkWindowState flags = gdk_window_get_state(surface);
    state.fullscreen = flags & GDK_WINDOW_STATE_FULLSCREEN;
    state.minimized = flags & GDK_WINDOW_STATE_ICONIFIED;
    state.always_on_top = flags & GDK_WINDOW_STATE_ABOVE;
    GdkMonitor* monitor =
        gdk_display_get_monitor_at_window(gdk_window_get_display(surface), surface);
    // The field is left as it was when GDK names no monitor.
    if (monitor) state.monitor = describe(monitor);
  } else {
    // Never shown: the desktop has not placed it, so GTK's own record is all there is.
    int x = 0, y = 0, width = 0, height = 0;
    gtk_window_get_position(window, &x, &y);
    gtk_window_get_size(window, &width, &height);
    state.inner_position = state.outer_position = physical_position(x, y, scale);
    state.outer_size = physical_size(width, height, scale);
  }
  state.maximized = gtk_window_is_maximized(window);
  state.focused = gtk_window_is_active(window);
  state.decorated = gtk_window_get_decorated(window);
  state.resizable = gtk_window_get_resizable(window);
  // GTK offers maximising exactly when the window can be resized, and always lets the desktop
  // minimise a window.
  state.maximizable = state.resizable;
  state.minimizable = true;
  state.closable = gtk_window_get_deletable(window);
  // Tells whether the window has been shown, not whether it can be seen: a minimised one still
  // counts as visible.
  state.visible = gtk_widget_get_visible(widget);
  state.enabled = gtk_widget_get_sensitive(widget);
  state.theme = current_theme();
  return state;
}

// True says that the window was found. The change itself is a request to the window manager, which
// may carry it out later or not at all, so a state read straight afterwards can still be the old
// one.
bool GtkShellOps::toggle_maximize(std::string_view label) {
  WebKitWebView* view = find(label);
  if (!view) return false;
  GtkWindow* window = window_of(view);
  if (gtk_window_is_maximized(window)) {
    gtk_window_unmaximize(window);
  } else {
    gtk_window_maximize(window);
  }
  return true;
}

std::vector<Monitor> GtkShellOps::monitors() const {
  GdkDisplay* display = gdk_display_get_default();
  std::vector<Monitor> all;
  for (int i = 0, n = gdk_display_get_n_monitors(display); i < n; ++i) {
    all.push_back(describe(gdk_display_get_monitor(display, i)));
  }
  return all;
}

std::optional<Monitor> GtkShellOps::primary_monitor() const {
  GdkMonitor* monitor = gdk_display_get_primary_monitor(gdk_display_get_default());
  // Not every display has a primary monitor, so callers must be ready for none.
  if (!monitor) return std::nullopt;
  return describe(monitor);
}

std::optional<PhysicalPosition> GtkShellOps::cursor_position() const {
  GdkDisplay* display = gdk_display_get_default();
  GdkSeat* seat = gdk_display_get_default_seat(display);
  // A display may have no seat, and a seat no pointer; both end as no position.
  GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
  if (!pointer) return std::nullopt;
  int x = 0, y = 0;
  gdk_device_get_position(pointer, nullptr, &x, &y);
  // The pointer's position belongs to no window, so the scale is taken from the monitor under it:
  // (400, 300) on a monitor of scale 2 becomes (800, 600). Without a monitor the numbers pass
  // unchanged.
  GdkMonitor* monitor = gdk_display_get_monitor_at_point(display, x, y);
  return physical_position(x, y, monitor ? gdk_monitor_get_scale_factor(monitor) : 1);
}

std::vector<WebviewState> GtkShellOps::webviews() const {
  std::vector<WebviewState> all;
  for (const auto& [label, view] : webviews_) {
    GtkWidget* widget = GTK_WIDGET(view);
    int scale = gtk_widget_get_scale_factor(widget);
    // Positions are counted from the window's child, not the window itself, so a title bar drawn
    // by GTK does not shift them. With no child the position stays (0, 0).
    GtkWidget* content = gtk_bin_get_child(GTK_BIN(window_of(view)));
    int x = 0, y = 0;
    if (content) gtk_widget_translate_coordinates(widget, content, 0, 0, &x, &y);
    GtkAllocation area;
    gtk_widget_get_allocation(widget, &area);
    // One label is given twice because a window and its view share it.
    all.push_back({label, label, physical_position(x, y, scale),
                   physical_size(area.width, area.height, scale)});
  }
  return all;
}

std::optional<Error> GtkShellOps::toggle_devtools(std::string_view label) {
  WebKitWebView* view = find(label);
  if (!view) return no_such_webview(label);
  // Checked before the inspector is touched, so that a view without developer extras gives an
  // error the caller can show instead of a request with no effect.
  if (!webkit_settings_get_enable_developer_extras(webkit_web_view_get_settings(view))) {
    return devtools_switched_off(label);
  }
  WebKitWebInspector* inspector = webkit_web_view_get_inspector(view);
  // The inspector has a web view of its own only while it is open, which makes this the test for
  // which way to toggle.
  if (webkit_web_inspector_get_web_view(inspector)) {
    webkit_web_inspector_close(inspector);
  } else {
    webkit_web_inspector_show(inspector);
  }
  return std::nullopt;
}

Result<RgbaImage> GtkShellOps::decode_image(std::span<const uint8_t> encoded,
                                            const ImageBounds& bounds) {
  return decode_with_pixbuf(encoded, bounds);
}

std::optional<Error> GtkShellOps::set_window_menu(std::string_view label, const MenuEntry& menu) {
  WebKitWebView* view = find(label);
  if (!view) return no_such_window(label);
  set_menu_bar(view, menu);
  return std::nullopt;
}

std::optional<Error> GtkShellOps::popup_menu(std::string_view label, const MenuEntry& menu,
                                             std::optional<PhysicalPosition> at) {
  WebKitWebView* view = find(label);
  if (!view) return no_such_window(label);
  // Qualified because the method has the same name and would hide the free function.
  gtk::popup_menu(view, menu, at);
  return std::nullopt;
}

// A tray icon belongs to the program and not to a window, so no label is looked up; hide_tray
// finds it again by its id.
std::optional<Error> GtkShellOps::show_tray(const TrayEntry& tray) {
  return tray_icons_.show(tray);
}

void GtkShellOps::hide_tray(std::string_view id) {
  tray_icons_.hide(id);
}

}  // namespace keel::gtk
