/*
 * Keeps a window's GTK geometry hints equal to the limits asked for its content plus the height
 * that sits above it. Both entry points update one record attached to the window and then hand the
 * sum to GTK, so they may be called in either order.
 */
#include "content_size.hpp"

#include <algorithm>

namespace keel::gtk {
namespace {

struct Limits {
  GdkGeometry geometry{};
  GdkWindowHints which = GdkWindowHints(0);
  int above = 0;  // the height of what sits above the web view
};

constexpr const char* kLimits = "keel-content-size-limits";

Limits& limits_of(GtkWindow* window) {
  auto* limits = static_cast<Limits*>(g_object_get_data(G_OBJECT(window), kLimits));
  if (!limits) {
    limits = new Limits;
    g_object_set_data_full(G_OBJECT(window), kLimits, limits,
                           [](gpointer limits) { delete static_cast<Limits*>(limits); });
  }
  return *limits;
}

void apply(GtkWindow* window, const Limits& limits) {
  if (limits.which == 0) return;
  // A copy: the record keeps the content's own limits, so applying twice does not add the height
  // twice.
  GdkGeometry geometry = limits.geometry;
  if (limits.which & GDK_HINT_MIN_SIZE) geometry.min_height += limits.above;
  // With 30 above, a maximum of 600 becomes 630; G_MAXINT stays, as adding to it would overflow.
  if ((limits.which & GDK_HINT_MAX_SIZE) && geometry.max_height != G_MAXINT) {
    geometry.max_height += limits.above;
  }
  gtk_window_set_geometry_hints(window, nullptr, &geometry, limits.which);
}

}  // namespace

void set_content_size_limits(GtkWindow* window, const GdkGeometry& geometry, GdkWindowHints which) {
  Limits& limits = limits_of(window);
  limits.geometry = geometry;
  limits.which = which;
  apply(window, limits);
}

void add_height_above_content(GtkWindow* window, int change) {
  if (change == 0) return;
  Limits& limits = limits_of(window);
  limits.above += change;
  apply(window, limits);
  int width = 0, height = 0;
  gtk_window_get_size(window, &width, &height);
  // The limits moved first, as GTK holds a resize to them.
  gtk_window_resize(window, width, std::max(1, height + change));
}

}  // namespace keel::gtk
