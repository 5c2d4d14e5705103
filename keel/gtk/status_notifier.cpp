#include "status_notifier.hpp"

#include <gio/gio.h>

#include "tray/dbusmenu_layout.hpp"
#include "tray/icon_pixmap.hpp"
#include "tray/tray.hpp"

namespace keel::gtk {
namespace {

constexpr const char* kWatcherName = "org.kde.StatusNotifierWatcher";
constexpr const char* kWatcherPath = "/StatusNotifierWatcher";
constexpr const char* kItemInterface = "org.kde.StatusNotifierItem";
constexpr const char* kItemPath = "/StatusNotifierItem";
constexpr const char* kMenuInterface = "com.canonical.dbusmenu";
constexpr const char* kMenuPath = "/MenuBar";

constexpr const char* kInterfaces = R"xml(<node>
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
  <interface name="com.canonical.dbusmenu">
    <property name="Version" type="u" access="read"/>
    <property name="TextDirection" type="s" access="read"/>
    <property name="Status" type="s" access="read"/>
    <property name="IconThemePath" type="as" access="read"/>
    <method name="GetLayout">
      <arg type="i" name="parentId" direction="in"/>
      <arg type="i" name="recursionDepth" direction="in"/>
      <arg type="as" name="propertyNames" direction="in"/>
      <arg type="u" name="revision" direction="out"/>
      <arg type="(ia{sv}av)" name="layout" direction="out"/>
    </method>
    <method name="GetGroupProperties">
      <arg type="ai" name="ids" direction="in"/>
      <arg type="as" name="propertyNames" direction="in"/>
      <arg type="a(ia{sv})" name="properties" direction="out"/>
    </method>
    <method name="GetProperty">
      <arg type="i" name="id" direction="in"/>
      <arg type="s" name="name" direction="in"/>
      <arg type="v" name="value" direction="out"/>
    </method>
    <method name="Event">
      <arg type="i" name="id" direction="in"/>
      <arg type="s" name="eventId" direction="in"/>
      <arg type="v" name="data" direction="in"/>
      <arg type="u" name="timestamp" direction="in"/>
    </method>
    <method name="EventGroup">
      <arg type="a(isvu)" name="events" direction="in"/>
      <arg type="ai" name="idErrors" direction="out"/>
    </method>
    <method name="AboutToShow">
      <arg type="i" name="id" direction="in"/>
      <arg type="b" name="needUpdate" direction="out"/>
    </method>
    <method name="AboutToShowGroup">
      <arg type="ai" name="ids" direction="in"/>
      <arg type="ai" name="updatesNeeded" direction="out"/>
      <arg type="ai" name="idErrors" direction="out"/>
    </method>
    <signal name="ItemsPropertiesUpdated">
      <arg type="a(ia{sv})" name="updatedProps"/>
      <arg type="a(ias)" name="removedProps"/>
    </signal>
    <signal name="LayoutUpdated">
      <arg type="u" name="revision"/>
      <arg type="i" name="parent"/>
    </signal>
  </interface>
</node>)xml";

GDBusNodeInfo* interfaces() {
  static GDBusNodeInfo* info = g_dbus_node_info_new_for_xml(kInterfaces, nullptr);
  return info;
}

std::string take_message(GError* error) {
  std::string message = error ? error->message : "unknown error";
  g_clear_error(&error);
  return message;
}

// A D-Bus string must be UTF-8; the bus would drop the connection over a string that is not.
GVariant* text_value(const std::string& text) {
  if (g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) {
    return g_variant_new_string(text.c_str());
  }
  return g_variant_new_take_string(
      g_utf8_make_valid(text.data(), static_cast<gssize>(text.size())));
}

GVariant* property_value(const tray::MenuProperty& property) {
  if (const auto* text = std::get_if<std::string>(&property)) return text_value(*text);
  if (const auto* number = std::get_if<int32_t>(&property)) return g_variant_new_int32(*number);
  return g_variant_new_boolean(std::get<bool>(property));
}

bool wanted(const char* const* names, const std::string& name) {
  if (!names || !*names) return true;
  for (; *names; ++names) {
    if (name == *names) return true;
  }
  return false;
}

GVariant* properties_value(const tray::MenuNode& node, const char* const* names) {
  GVariantBuilder builder;
  g_variant_builder_init(&builder, G_VARIANT_TYPE_VARDICT);
  for (const auto& [name, value] : node.properties) {
    if (wanted(names, name))
      g_variant_builder_add(&builder, "{sv}", name.c_str(), property_value(value));
  }
  return g_variant_builder_end(&builder);
}

// The node as (ia{sv}av), its children `depth` levels deep (all when negative).
GVariant* layout_value(const tray::MenuNode& node, int depth, const char* const* names) {
  GVariantBuilder children;
  g_variant_builder_init(&children, G_VARIANT_TYPE("av"));
  if (depth != 0) {
    for (const auto& child : node.children) {
      g_variant_builder_add(&children, "v", layout_value(child, depth - 1, names));
    }
  }
  return g_variant_new("(i@a{sv}av)", node.id, properties_value(node, names), &children);
}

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
  explicit Item(GDBusConnection* connection) : connection_(connection) {}
  std::optional<Error> start();
  void rebuild_menu();
  void emit(const char* interface, const char* path, const char* signal, GVariant* args);

  static void on_method(GDBusConnection*, const char*, const char*, const char* interface,
                        const char* method, GVariant* args, GDBusMethodInvocation* invocation,
                        gpointer self);
  static GVariant* on_property(GDBusConnection*, const char*, const char*, const char* interface,
                               const char* property, GError**, gpointer self);
  void item_method(const char* method, GVariant* args, GDBusMethodInvocation* invocation);
  void menu_method(const char* method, GVariant* args, GDBusMethodInvocation* invocation);
  GVariant* item_property(std::string_view name) const;
  GVariant* menu_property(std::string_view name) const;

  GDBusConnection* connection_;
  guint item_registration_ = 0;
  guint menu_registration_ = 0;
  TrayEntry tray_;
  tray::MenuLayout layout_;
  uint32_t revision_ = 1;
};

Result<std::unique_ptr<StatusNotifierItems::Item>> StatusNotifierItems::Item::create(
    const TrayEntry& tray) {
  GError* error = nullptr;
  char* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (!address) return Error{"no session bus to show a tray icon on: " + take_message(error)};
  auto flags = static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                 G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION);
  GDBusConnection* connection =
      g_dbus_connection_new_for_address_sync(address, flags, nullptr, nullptr, &error);
  g_free(address);
  if (!connection) return Error{"no session bus to show a tray icon on: " + take_message(error)};
  std::unique_ptr<Item> item(new Item(connection));
  item->tray_ = tray;
  item->rebuild_menu();
  if (auto problem = item->start()) return *problem;
  return item;
}

std::optional<Error> StatusNotifierItems::Item::start() {
  GError* error = nullptr;
  GVariant* owned = g_dbus_connection_call_sync(
      connection_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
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
  item_registration_ = g_dbus_connection_register_object(
      connection_, kItemPath, g_dbus_node_info_lookup_interface(interfaces(), kItemInterface),
      &vtable, this, nullptr, &error);
  if (!item_registration_) return Error{"cannot offer the tray icon: " + take_message(error)};
  menu_registration_ = g_dbus_connection_register_object(
      connection_, kMenuPath, g_dbus_node_info_lookup_interface(interfaces(), kMenuInterface),
      &vtable, this, nullptr, &error);
  if (!menu_registration_) return Error{"cannot offer the tray menu: " + take_message(error)};

  GVariant* registered = g_dbus_connection_call_sync(
      connection_, kWatcherName, kWatcherPath, kWatcherName, "RegisterStatusNotifierItem",
      g_variant_new("(s)", g_dbus_connection_get_unique_name(connection_)), nullptr,
      G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &error);
  if (!registered) {
    return Error{"the StatusNotifierWatcher refused the tray icon: " + take_message(error)};
  }
  g_variant_unref(registered);
  return std::nullopt;
}

StatusNotifierItems::Item::~Item() {
  if (item_registration_) g_dbus_connection_unregister_object(connection_, item_registration_);
  if (menu_registration_) g_dbus_connection_unregister_object(connection_, menu_registration_);
  // Closing tells the watcher that the icon went.
  g_dbus_connection_close_sync(connection_, nullptr, nullptr);
  g_object_unref(connection_);
}

void StatusNotifierItems::Item::update(const TrayEntry& tray) {
  tray_ = tray;
  rebuild_menu();
  emit(kItemInterface, kItemPath, "NewTitle", nullptr);
  emit(kItemInterface, kItemPath, "NewIcon", nullptr);
  emit(kItemInterface, kItemPath, "NewToolTip", nullptr);
  emit(kItemInterface, kItemPath, "NewStatus", g_variant_new("(s)", "Active"));
  emit(kMenuInterface, kMenuPath, "LayoutUpdated", g_variant_new("(ui)", revision_, 0));
}

void StatusNotifierItems::Item::rebuild_menu() {
  auto menu = tray_.menu ? tray_.menu() : std::nullopt;
  layout_ = menu ? tray::MenuLayout(*menu) : tray::MenuLayout(MenuEntry{});
  ++revision_;
}

void StatusNotifierItems::Item::emit(const char* interface, const char* path, const char* signal,
                                     GVariant* args) {
  g_dbus_connection_emit_signal(connection_, nullptr, path, interface, signal, args, nullptr);
}

void StatusNotifierItems::Item::on_method(GDBusConnection*, const char*, const char*,
                                          const char* interface, const char* method, GVariant* args,
                                          GDBusMethodInvocation* invocation, gpointer self) {
  auto* item = static_cast<Item*>(self);
  if (std::string_view(interface) == kItemInterface) {
    item->item_method(method, args, invocation);
  } else {
    item->menu_method(method, args, invocation);
  }
}

GVariant* StatusNotifierItems::Item::on_property(GDBusConnection*, const char*, const char*,
                                                 const char* interface, const char* property,
                                                 GError**, gpointer self) {
  auto* item = static_cast<Item*>(self);
  return std::string_view(interface) == kItemInterface ? item->item_property(property)
                                                       : item->menu_property(property);
}

void StatusNotifierItems::Item::item_method(const char* method, GVariant* args,
                                            GDBusMethodInvocation* invocation) {
  std::string_view name = method;
  // A copy: the page may change or remove the icon from its listener.
  auto clicked = tray_.clicked;
  g_dbus_method_invocation_return_value(invocation, nullptr);
  if (name == "Scroll" || !clicked) return;
  int32_t x = 0, y = 0;
  g_variant_get(args, "(ii)", &x, &y);
  auto button = name == "Activate"            ? TrayButton::left
                : name == "SecondaryActivate" ? TrayButton::middle
                                              : TrayButton::right;
  // The desktop shows the menu of such a click from the Menu and ItemIsMenu properties; one
  // that asks the item instead gets no click the page would act on as well.
  if (tray::click_opens_menu(tray_, button)) return;
  clicked(button, {x, y});
}

GVariant* StatusNotifierItems::Item::item_property(std::string_view name) const {
  if (name == "Category") return g_variant_new_string("ApplicationStatus");
  if (name == "Id") return text_value(tray_.id);
  if (name == "Title") return text_value(tray_.title);
  if (name == "Status") return g_variant_new_string("Active");
  if (name == "WindowId") return g_variant_new_int32(0);
  if (name == "IconPixmap") return pixmaps_value(tray_.icon);
  if (name == "OverlayIconPixmap" || name == "AttentionIconPixmap") return no_pixmaps();
  if (name == "ToolTip") {
    return g_variant_new("(s@a(iiay)@ss)", "", no_pixmaps(), text_value(tray_.tooltip), "");
  }
  if (name == "ItemIsMenu") return g_variant_new_boolean(tray_.menu && tray_.menu_on_left_click);
  if (name == "Menu") return g_variant_new_object_path(tray_.menu ? kMenuPath : "/");
  return g_variant_new_string("");  // the names of themed icons, which it has none of
}

GVariant* StatusNotifierItems::Item::menu_property(std::string_view name) const {
  if (name == "Version") return g_variant_new_uint32(3);
  if (name == "TextDirection") return g_variant_new_string("ltr");
  if (name == "Status") return g_variant_new_string("normal");
  return g_variant_new_strv(nullptr, 0);
}

void StatusNotifierItems::Item::menu_method(const char* method, GVariant* args,
                                            GDBusMethodInvocation* invocation) {
  std::string_view name = method;
  if (name == "GetLayout") {
    int32_t parent = 0, depth = -1;
    const char** names = nullptr;
    g_variant_get(args, "(ii^a&s)", &parent, &depth, &names);
    // The menu as it is now: its items may have changed since the icon was shown.
    if (parent == 0) rebuild_menu();
    const auto* node = layout_.find(parent);
    if (!node) {
      g_free(names);
      g_dbus_method_invocation_return_error(invocation, G_DBUS_ERROR, G_DBUS_ERROR_INVALID_ARGS,
                                            "no menu item %d", parent);
      return;
    }
    g_dbus_method_invocation_return_value(
        invocation, g_variant_new("(u@(ia{sv}av))", revision_, layout_value(*node, depth, names)));
    g_free(names);
  } else if (name == "GetGroupProperties") {
    GVariantIter* ids = nullptr;
    const char** names = nullptr;
    g_variant_get(args, "(ai^a&s)", &ids, &names);
    GVariantBuilder builder;
    g_variant_builder_init(&builder, G_VARIANT_TYPE("a(ia{sv})"));
    int32_t id = 0;
    while (g_variant_iter_loop(ids, "i", &id)) {
      if (const auto* node = layout_.find(id)) {
        g_variant_builder_add(&builder, "(i@a{sv})", id, properties_value(*node, names));
      }
    }
    g_variant_iter_free(ids);
    g_free(names);
    g_dbus_method_invocation_return_value(
        invocation, g_variant_new("(@a(ia{sv}))", g_variant_builder_end(&builder)));
  } else if (name == "GetProperty") {
    int32_t id = 0;
    const char* property = nullptr;
    g_variant_get(args, "(i&s)", &id, &property);
    const auto* node = layout_.find(id);
    auto found = node ? node->properties.find(property) : decltype(node->properties.end()){};
    if (!node || found == node->properties.end()) {
      g_dbus_method_invocation_return_error(invocation, G_DBUS_ERROR, G_DBUS_ERROR_INVALID_ARGS,
                                            "menu item %d has no property %s", id, property);
      return;
    }
    g_dbus_method_invocation_return_value(invocation,
                                          g_variant_new("(v)", property_value(found->second)));
  } else if (name == "Event") {
    int32_t id = 0;
    const char* event = nullptr;
    GVariant* data = nullptr;
    uint32_t timestamp = 0;
    g_variant_get(args, "(i&svu)", &id, &event, &data, &timestamp);
    g_variant_unref(data);
    bool clicked = std::string_view(event) == "clicked";
    g_dbus_method_invocation_return_value(invocation, nullptr);
    if (clicked) layout_.activate(id);
  } else if (name == "EventGroup") {
    GVariantIter* events = nullptr;
    g_variant_get(args, "(a(isvu))", &events);
    std::vector<int32_t> clicked;
    GVariantBuilder errors;
    g_variant_builder_init(&errors, G_VARIANT_TYPE("ai"));
    int32_t id = 0;
    const char* event = nullptr;
    GVariant* data = nullptr;
    uint32_t timestamp = 0;
    while (g_variant_iter_loop(events, "(i&svu)", &id, &event, &data, &timestamp)) {
      if (!layout_.find(id)) {
        g_variant_builder_add(&errors, "i", id);
      } else if (std::string_view(event) == "clicked") {
        clicked.push_back(id);
      }
    }
    g_variant_iter_free(events);
    g_dbus_method_invocation_return_value(invocation,
                                          g_variant_new("(@ai)", g_variant_builder_end(&errors)));
    for (auto chosen : clicked)
      layout_.activate(chosen);
  } else if (name == "AboutToShow") {
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(b)", FALSE));
  } else {  // AboutToShowGroup
    g_dbus_method_invocation_return_value(
        invocation, g_variant_new("(@ai@ai)", g_variant_new_array(G_VARIANT_TYPE_INT32, nullptr, 0),
                                  g_variant_new_array(G_VARIANT_TYPE_INT32, nullptr, 0)));
  }
}

StatusNotifierItems::StatusNotifierItems() = default;
StatusNotifierItems::~StatusNotifierItems() = default;

std::optional<Error> StatusNotifierItems::show(const TrayEntry& tray) {
  if (auto shown = items_.find(tray.id); shown != items_.end()) {
    shown->second->update(tray);
    return std::nullopt;
  }
  auto item = Item::create(tray);
  if (auto* error = std::get_if<Error>(&item)) return *error;
  items_.emplace(tray.id, std::move(std::get<std::unique_ptr<Item>>(item)));
  return std::nullopt;
}

void StatusNotifierItems::hide(std::string_view id) {
  if (auto shown = items_.find(id); shown != items_.end()) items_.erase(shown);
}

}  // namespace keel::gtk
