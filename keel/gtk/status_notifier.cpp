/*
 * Puts tray icons on the session bus as StatusNotifierItem objects, one Item with a private
 * connection for each id. Creating an Item connects, stores the entry, exports the icon and its
 * menu, and registers with the watcher last. From then on the desktop reads properties answered
 * out of the stored entry, and its method calls become clicks for the entry's listener. Showing a
 * known id replaces the stored entry and signals the desktop to read again; hiding destroys the
 * Item, which closes its connection.
 */
#include "status_notifier.hpp"

#include <gio/gio.h>

#include "dbus_values.hpp"
#include "dbusmenu_server.hpp"
#include "tray/icon_pixmap.hpp"
#include "tray/tray.hpp"

namespace keel::gtk {
namespace {

constexpr const char* kWatcherName = "org.kde.StatusNotifierWatcher";
constexpr const char* kWatcherPath = "/StatusNotifierWatcher";
constexpr const char* kItemInterface = "org.kde.StatusNotifierItem";
constexpr const char* kItemPath = "/StatusNotifierItem";

constexpr const char* kItemXml = R"xml(<node>
  <interface name="org.kde.StatusNotifierItem">
    <property name="Category" type="s" access="read"/>
    <property name="Id" type="s" access="read"/>
    <property name="Title" type="s" access="read"/>
    <property name="Status" type="s" access="read"/>
    <property name="WindowId" type="i" access="read"/>
    <property name="IconThemePath" type="s" access="read"/>
    <property name="IconName" type="s" access="read"/>
    <property name="IconPixmap" type="a(iiay)" access="read"/>
    <property name="OverlayIconName" type="s" access="read"/>
    <property name="OverlayIconPixmap" type="a(iiay)" access="read"/>
    <property name="AttentionIconName" type="s" access="read"/>
    <property name="AttentionIconPixmap" type="a(iiay)" access="read"/>
    <property name="AttentionMovieName" type="s" access="read"/>
    <property name="ToolTip" type="(sa(iiay)ss)" access="read"/>
    <property name="ItemIsMenu" type="b" access="read"/>
    <property name="Menu" type="o" access="read"/>
    <method name="ContextMenu"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="Activate"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="SecondaryActivate"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="Scroll"><arg name="delta" type="i" direction="in"/><arg name="orientation" type="s" direction="in"/></method>
    <signal name="NewTitle"/>
    <signal name="NewIcon"/>
    <signal name="NewAttentionIcon"/>
    <signal name="NewOverlayIcon"/>
    <signal name="NewToolTip"/>
    <signal name="NewStatus"><arg name="status" type="s"/></signal>
  </interface>
</node>)xml";

// Parsed on the first call and kept for the life of the process, as the returned interface points
// into it.
GDBusInterfaceInfo* item_interface() {
  static GDBusNodeInfo* info = g_dbus_node_info_new_for_xml(kItemXml, nullptr);
  return g_dbus_node_info_lookup_interface(info, kItemInterface);
}

// Wraps the image as an array with one (width, height, bytes) entry. A null image or one with a
// zero side gives an empty array, which is still of the type the property declares.
GVariant* pixmaps_value(const std::shared_ptr<const RgbaImage>& image) {
  GVariantBuilder builder;
  g_variant_builder_init(&builder, G_VARIANT_TYPE("a(iiay)"));
  if (image && image->width > 0 && image->height > 0) {
    auto argb = tray::argb32_pixmap(*image);
    GVariant* bytes =
        g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, argb.data(), argb.size(), sizeof(uint8_t));
    g_variant_builder_add(&builder, "(ii@ay)", static_cast<int32_t>(image->width),
                          static_cast<int32_t>(image->height), bytes);
  }
  return g_variant_builder_end(&builder);
}

GVariant* no_pixmaps() {
  return pixmaps_value(nullptr);
}

}  // namespace

// One icon on its own connection to the session bus.
class StatusNotifierItems::Item {
 public:
  static Result<std::unique_ptr<Item>> create(const TrayEntry& tray);
  ~Item();
  Item(const Item&) = delete;
  Item& operator=(const Item&) = delete;

  void update(const TrayEntry& tray);

 private:
  // `menu_` gets the bare connection pointer and does not own it here, so the connection has to be
  // there before it and outlast it.
  explicit Item(GDBusConnection* connection) : connection_(connection), menu_(connection) {}

  // Closing tells the watcher that the icon went; the menu goes first.
  struct Close {
    void operator()(GDBusConnection* connection) const {
      g_dbus_connection_close_sync(connection, nullptr, nullptr);
      g_object_unref(connection);
    }
  };
  std::optional<Error> register_with_watcher();
  void emit(const char* signal, GVariant* args);

  static void on_method(GDBusConnection*, const char*, const char*, const char*, const char* method,
                        GVariant* args, GDBusMethodInvocation* invocation, gpointer self);
  static GVariant* on_property(GDBusConnection*, const char*, const char*, const char*,
                               const char* property, GError**, gpointer self);
  void method(const char* method, GVariant* args, GDBusMethodInvocation* invocation);
  GVariant* property(std::string_view name) const;

  // Members are destroyed in reverse order, so `menu_` goes while the connection is still open.
  // Keep `connection_` declared before `menu_`.
  std::unique_ptr<GDBusConnection, Close> connection_;
  guint registration_ = 0;
  TrayEntry tray_;
  DbusmenuServer menu_;
};

// Every early return after the Item exists destroys it, which takes back what was exported and
// closes the connection.
Result<std::unique_ptr<StatusNotifierItems::Item>> StatusNotifierItems::Item::create(
    const TrayEntry& tray) {
  GError* error = nullptr;
  char* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (!address) return Error{"no session bus to show a tray icon on: " + take_message(error)};
  // The message bus flag makes GDBus greet the bus while connecting; that gives the connection the
  // unique name which register_with_watcher passes on. Opening by address avoids the process's
  // shared bus connection, so several items can each export the same object path and one can close
  // without the others.
  auto flags = static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                 G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION);
  GDBusConnection* connection =
      g_dbus_connection_new_for_address_sync(address, flags, nullptr, nullptr, &error);
  g_free(address);
  if (!connection) return Error{"no session bus to show a tray icon on: " + take_message(error)};
  std::unique_ptr<Item> item(new Item(connection));
  // The entry and its menu are in place before anything is exported, so the first property read
  // finds them.
  item->tray_ = tray;
  item->menu_.serve(tray.menu);
  if (auto problem = item->register_with_watcher()) return *problem;
  return item;
}

// Checks for a watcher, exports the objects and only then announces them, because the desktop may
// ask for the properties as soon as it hears of the item.
std::optional<Error> StatusNotifierItems::Item::register_with_watcher() {
  GError* error = nullptr;
  // Asking the bus whether the name is owned tells a desktop without a notification area apart
  // from a watcher that refuses, and each gets its own error. The expected reply type "(b)" turns
  // any other reply into an error, so the unpacking below can rely on it.
  GVariant* owned = g_dbus_connection_call_sync(
      connection_.get(), "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
      "NameHasOwner", g_variant_new("(s)", kWatcherName), G_VARIANT_TYPE("(b)"),
      G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &error);
  if (!owned) return Error{"the session bus did not answer: " + take_message(error)};
  gboolean watched = FALSE;
  g_variant_get(owned, "(b)", &watched);
  g_variant_unref(owned);
  if (!watched) {
    return tray::no_notification_area("no StatusNotifierWatcher runs on the session bus");
  }

  GDBusInterfaceVTable vtable{};
  vtable.method_call = on_method;
  vtable.get_property = on_property;
  // `this` is handed over as a bare pointer with no destroy callback, so the destructor has to
  // unregister the object. An id of 0 means the export failed.
  registration_ = g_dbus_connection_register_object(connection_.get(), kItemPath, item_interface(),
                                                    &vtable, this, nullptr, &error);
  if (!registration_) return Error{"cannot offer the tray icon: " + take_message(error)};
  if (auto problem = menu_.offer()) return problem;

  // The item claims no well-known name: the watcher is given the connection's unique name, which
  // vanishes when the connection closes.
  GVariant* registered = g_dbus_connection_call_sync(
      connection_.get(), kWatcherName, kWatcherPath, kWatcherName, "RegisterStatusNotifierItem",
      g_variant_new("(s)", g_dbus_connection_get_unique_name(connection_.get())), nullptr,
      G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &error);
  if (!registered) {
    return Error{"the StatusNotifierWatcher refused the tray icon: " + take_message(error)};
  }
  g_variant_unref(registered);
  return std::nullopt;
}

// Runs before the members go, so the connection is still open. The id is 0 if creation failed
// before the export, and then there is nothing to take back.
StatusNotifierItems::Item::~Item() {
  if (registration_) g_dbus_connection_unregister_object(connection_.get(), registration_);
}

// The stored entry has to change before the signals go out: except for NewStatus they carry no
// value, and the desktop answers them by reading the properties again.
void StatusNotifierItems::Item::update(const TrayEntry& tray) {
  tray_ = tray;
  menu_.serve(tray.menu);
  emit("NewTitle", nullptr);
  emit("NewIcon", nullptr);
  emit("NewToolTip", nullptr);
  emit("NewStatus", g_variant_new("(s)", "Active"));
  menu_.tell_changed();
}

void StatusNotifierItems::Item::emit(const char* signal, GVariant* args) {
  // A null destination broadcasts the signal to whoever listens on the bus.
  g_dbus_connection_emit_signal(connection_.get(), nullptr, kItemPath, kItemInterface, signal, args,
                                nullptr);
}

void StatusNotifierItems::Item::on_method(GDBusConnection*, const char*, const char*, const char*,
                                          const char* method, GVariant* args,
                                          GDBusMethodInvocation* invocation, gpointer self) {
  static_cast<Item*>(self)->method(method, args, invocation);
}

GVariant* StatusNotifierItems::Item::on_property(GDBusConnection*, const char*, const char*,
                                                 const char*, const char* property, GError**,
                                                 gpointer self) {
  return static_cast<Item*>(self)->property(property);
}

void StatusNotifierItems::Item::method(const char* method, GVariant* args,
                                       GDBusMethodInvocation* invocation) {
  std::string_view name = method;
  // A copy: the page may change or remove the icon from its listener.
  auto clicked = tray_.clicked;
  // Replying first keeps the desktop from waiting on the listener, however long that takes.
  g_dbus_method_invocation_return_value(invocation, nullptr);
  // Scroll has to leave here, as its arguments are an integer and a string, which the "(ii)" below
  // would not match.
  if (name == "Scroll" || !clicked) return;
  int32_t x = 0, y = 0;
  g_variant_get(args, "(ii)", &x, &y);
  // ContextMenu is the one method left for the right button. Activate with 10 and 20, for example,
  // becomes a left click at {10, 20}.
  auto button = name == "Activate"            ? TrayButton::left
                : name == "SecondaryActivate" ? TrayButton::middle
                                              : TrayButton::right;
  // The desktop shows the menu of such a click from the Menu and ItemIsMenu properties; one
  // that asks the item instead gets no click the page would act on as well.
  if (tray::click_opens_menu(tray_, button)) return;
  // The listener may hide this icon and so destroy the Item, so nothing after this call may touch
  // a member.
  clicked(button, {x, y});
}

GVariant* StatusNotifierItems::Item::property(std::string_view name) const {
  if (name == "Category") return g_variant_new_string("ApplicationStatus");
  if (name == "Id") return text_value(tray_.id);
  if (name == "Title") return text_value(tray_.title);
  if (name == "Status") return g_variant_new_string("Active");
  if (name == "WindowId") return g_variant_new_int32(0);
  if (name == "IconPixmap") return pixmaps_value(tray_.icon);
  if (name == "OverlayIconPixmap" || name == "AttentionIconPixmap") return no_pixmaps();
  if (name == "ToolTip") {
    // The fields are icon name, icon pixmaps, title and description; the entry's text goes into
    // the title and the rest stays empty.
    return g_variant_new("(s@a(iiay)@ss)", "", no_pixmaps(), text_value(tray_.tooltip), "");
  }
  if (name == "ItemIsMenu") return g_variant_new_boolean(tray_.menu && tray_.menu_on_left_click);
  // An object path cannot be an empty string, so "/" stands for having no menu.
  if (name == "Menu") return g_variant_new_object_path(tray_.menu ? DbusmenuServer::kPath : "/");
  // Reached by the icon name, theme path and movie name properties, all of type "s". A property of
  // another type added to the XML needs a branch of its own above.
  return g_variant_new_string("");  // the names of themed icons, which it has none of
}

// Defined here, where Item is complete, because destroying the map's unique_ptrs needs its
// destructor.
StatusNotifierItems::StatusNotifierItems() = default;
StatusNotifierItems::~StatusNotifierItems() = default;

std::optional<Error> StatusNotifierItems::show(const TrayEntry& tray) {
  if (auto shown = items_.find(tray.id); shown != items_.end()) {
    shown->second->update(tray);
    return std::nullopt;
  }
  // Only an Item that registered enters the map, so after an error the same id can be tried again
  // from the start.
  auto item = Item::create(tray);
  if (auto* error = std::get_if<Error>(&item)) return *error;
  items_.emplace(tray.id, std::move(std::get<std::unique_ptr<Item>>(item)));
  return std::nullopt;
}

// An id that is not shown is ignored.
void StatusNotifierItems::hide(std::string_view id) {
  if (auto shown = items_.find(id); shown != items_.end()) items_.erase(shown);
}

}  // namespace keel::gtk
