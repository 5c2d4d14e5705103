/*
 * Builds the toplevel window for a page's popup and ties it to the opener's window, then lets
 * signals of the popup's view drive it. make_popup_window returns the window unshown and without
 * the view inside, so the caller has to add the view. Title and address changes rename the window,
 * "close" destroys it, and "ready-to-show" reads the requested geometry, places the window and
 * presents it.
 */
#include "popup_window.hpp"

#include "window/popup.hpp"

namespace keel::gtk {
namespace {

using window::LogicalRect;

// Looks the window up at call time, so `show` finds the right one only if `popup` was put into its
// window before "ready-to-show".
GtkWindow* window_of(WebKitWebView* view) {
  return GTK_WINDOW(gtk_widget_get_toplevel(GTK_WIDGET(view)));
}

// Serves both notify signals, since the title is worked out from page title and address together;
// either may be null while loading.
void follow_title(WebKitWebView* popup, GParamSpec*, GtkWindow* window) {
  const char* title = webkit_web_view_get_title(popup);
  const char* address = webkit_web_view_get_uri(popup);
  gtk_window_set_title(window,
                       window::popup_title(title ? title : "", address ? address : "").c_str());
}

// The engine keeps 0 for a feature the page left out; GTK measures in logical pixels.
window::PopupFeatures features_of(WebKitWebView* popup) {
  GdkRectangle asked{};
  webkit_window_properties_get_geometry(webkit_web_view_get_window_properties(popup), &asked);
  auto given = [](int value) { return value != 0 ? std::optional<int32_t>(value) : std::nullopt; };
  return {given(asked.x), given(asked.y), given(asked.width), given(asked.height)};
}

LogicalRect work_area_of(GtkWindow* window) {
  GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window));
  // An opener that is not realized has no surface yet, so the primary monitor stands in. A display
  // may name no primary one, hence the fallback to monitor 0; with no monitor the area stays all
  // zeros.
  GdkWindow* surface = gtk_widget_get_window(GTK_WIDGET(window));
  GdkMonitor* monitor = surface ? gdk_display_get_monitor_at_window(display, surface)
                                : gdk_display_get_primary_monitor(display);
  if (!monitor) monitor = gdk_display_get_monitor(display, 0);
  GdkRectangle work{};
  if (monitor) gdk_monitor_get_workarea(monitor, &work);
  return {work.x, work.y, work.width, work.height};
}

void show(WebKitWebView* popup, GtkWindow* opener) {
  GtkWindow* window = window_of(popup);
  LogicalRect at_opener;
  gtk_window_get_position(opener, &at_opener.x, &at_opener.y);
  gtk_window_get_size(opener, &at_opener.width, &at_opener.height);
  auto placed = window::popup_geometry(features_of(popup), at_opener, work_area_of(opener));
  gtk_window_set_default_size(window, placed.width, placed.height);
  gtk_window_move(window, placed.x, placed.y);
  gtk_widget_show(GTK_WIDGET(popup));
  gtk_window_present(window);
}

}  // namespace

GtkWindow* make_popup_window(WebKitWebView* opener, WebKitWebView* popup) {
  GtkWindow* opener_window = window_of(opener);
  auto* window = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  gtk_window_set_transient_for(window, opener_window);
  gtk_window_set_destroy_with_parent(window, TRUE);
  // The list is the caller's to free, but the icons in it are not.
  GList* icons = gtk_window_get_icon_list(opener_window);
  gtk_window_set_icon_list(window, icons);
  g_list_free(icons);
  g_signal_connect(popup, "notify::title", G_CALLBACK(follow_title), window);
  g_signal_connect(popup, "notify::uri", G_CALLBACK(follow_title), window);
  // Swapped, so that gtk_widget_destroy receives the window and not the view.
  g_signal_connect_swapped(popup, "close", G_CALLBACK(gtk_widget_destroy), window);
  g_signal_connect(popup, "ready-to-show", G_CALLBACK(show), opener_window);
  return window;
}

}  // namespace keel::gtk
