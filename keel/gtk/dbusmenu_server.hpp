#pragma once

#include <gio/gio.h>

#include <functional>
#include <optional>

#include "backend/menu_entry.hpp"
#include "keel/error.hpp"
#include "tray/dbusmenu_layout.hpp"

namespace keel::gtk {

// One tray icon's menu, served in the desktop's menu protocol (com.canonical.dbusmenu) on the
// icon's own bus connection. The desktop asks for the layout when it opens the menu, and tells
// which item the user chose.
class DbusmenuServer {
 public:
  using Menu = std::function<std::optional<MenuEntry>()>;
  static constexpr const char* kPath = "/MenuBar";

  // `connection` outlives the server.
  explicit DbusmenuServer(GDBusConnection* connection) : connection_(connection) {}
  ~DbusmenuServer();
  DbusmenuServer(const DbusmenuServer&) = delete;
  DbusmenuServer& operator=(const DbusmenuServer&) = delete;

  // Serves the menu at kPath.
  std::optional<Error> offer();
  // The menu as `menu` gives it each time the desktop asks (nothing, or none: an empty menu).
  void serve(Menu menu);
  // Tells the desktop that the menu changed.
  void tell_changed();

 private:
  static void on_method(GDBusConnection*, const char*, const char*, const char*, const char* method,
                        GVariant* args, GDBusMethodInvocation* invocation, gpointer self);
  static GVariant* on_property(GDBusConnection*, const char*, const char*, const char*,
                               const char* property, GError**, gpointer self);
  void method(const char* method, GVariant* args, GDBusMethodInvocation* invocation);
  void rebuild();

  GDBusConnection* connection_;
  guint registration_ = 0;
  Menu menu_;
  tray::MenuLayout layout_;
  uint32_t revision_ = 1;
};

}  // namespace keel::gtk
