/*
 * Plays the desktop's tray watcher on a bus and queries the icons that register with it.
 * Registrations come in through called(), which appends bus names to registered_ under mutex_ and
 * wakes wait_registered(), which hands them out in arrival order. A test passes such a name back
 * to the other methods, which make blocking calls over the same service's connection and turn the
 * replies into JSON or an error text. Reply variants are owned by whoever asked for them and are
 * released once converted.
 */
#include "tray_watcher.hpp"

namespace live {
namespace {

using nlohmann::json;

const char* kInterface = R"xml(
<node>
  <interface name="org.kde.StatusNotifierWatcher">
    <method name="RegisterStatusNotifierItem"><arg type="s" direction="in"/></method>
    <method name="RegisterStatusNotifierHost"><arg type="s" direction="in"/></method>
    <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
    <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
    <property name="ProtocolVersion" type="i" access="read"/>
    <signal name="StatusNotifierItemRegistered"><arg type="s"/></signal>
  </interface>
</node>)xml";

// Recursive: variants are unwrapped, and what is not a listed scalar is taken as a container and
// becomes an array of its children. An a(iiay) holding one 1x1 image thus gives [[1, 1, [a, r, g,
// b]]], and a dictionary gives [key, value] pairs, not an object. Another scalar type needs a
// branch of its own ahead of the loop.
json value_json(GVariant* value) {
  if (g_variant_is_of_type(value, G_VARIANT_TYPE_STRING) ||
      g_variant_is_of_type(value, G_VARIANT_TYPE_OBJECT_PATH)) {
    return g_variant_get_string(value, nullptr);
  }
  if (g_variant_is_of_type(value, G_VARIANT_TYPE_BOOLEAN))
    return bool(g_variant_get_boolean(value));
  if (g_variant_is_of_type(value, G_VARIANT_TYPE_INT32)) return g_variant_get_int32(value);
  if (g_variant_is_of_type(value, G_VARIANT_TYPE_BYTE)) return g_variant_get_byte(value);
  if (g_variant_is_of_type(value, G_VARIANT_TYPE_VARIANT)) {
    GVariant* inner = g_variant_get_variant(value);
    json out = value_json(inner);
    g_variant_unref(inner);
    return out;
  }
  json out = json::array();
  for (size_t i = 0; i < g_variant_n_children(value); ++i) {
    GVariant* child = g_variant_get_child_value(value, i);
    out.push_back(value_json(child));
    g_variant_unref(child);
  }
  return out;
}

// (ia{sv}av) as {"id", properties..., "children"}.
json layout_json(GVariant* node) {
  int32_t id = 0;
  GVariant* properties = nullptr;
  GVariant* children = nullptr;
  // The @ formats hand out new references, released at the end. A root 0 with one entry 1 labelled
  // Quit becomes {"id": 0, "children": [{"id": 1, "label": "Quit", "children": []}]}.
  g_variant_get(node, "(i@a{sv}@av)", &id, &properties, &children);
  json out{{"id", id}};
  GVariantIter iter;
  g_variant_iter_init(&iter, properties);
  const char* name = nullptr;
  GVariant* value = nullptr;
  // The loop call frees the previous value itself and lends the name, so the body must not unref,
  // and leaving early would leak the value.
  while (g_variant_iter_loop(&iter, "{&sv}", &name, &value))
    out[name] = value_json(value);
  json inside = json::array();
  for (size_t i = 0; i < g_variant_n_children(children); ++i) {
    // Each child sits in a variant of its own (av) and must be unboxed before the recursion can
    // read it as a node.
    GVariant* boxed = g_variant_get_child_value(children, i);
    GVariant* child = g_variant_get_variant(boxed);
    inside.push_back(layout_json(child));
    g_variant_unref(child);
    g_variant_unref(boxed);
  }
  out["children"] = inside;
  g_variant_unref(properties);
  g_variant_unref(children);
  return out;
}

}  // namespace

// service_ is the last member, so the mutex, condition and list already exist when the first call
// can reach the lambda.
TrayWatcher::TrayWatcher(const std::string& address)
    : service_(address, "org.kde.StatusNotifierWatcher", "/StatusNotifierWatcher", kInterface,
               [this](const char* sender, const char* method, GVariant* parameters,
                      GDBusMethodInvocation* invocation) {
                 called(sender, method, parameters, invocation);
               }) {}

// Every method gets an empty reply; a host's registration is acknowledged without being recorded.
// The reply follows the record, so an icon whose registration has returned is already in the list.
void TrayWatcher::called(const char* sender, const char* method, GVariant* parameters,
                         GDBusMethodInvocation* invocation) {
  if (g_strcmp0(method, "RegisterStatusNotifierItem") == 0) {
    const char* service = nullptr;
    g_variant_get(parameters, "(&s)", &service);
    // A path alone names an object of the caller's own connection.
    std::string name = service[0] == '/' ? sender : service;
    {
      std::lock_guard lock(mutex_);
      registered_.push_back(name);
    }
    changed_.notify_all();
  }
  g_dbus_method_invocation_return_value(invocation, nullptr);
}

// taken_ counts the names already handed out, so a registration made before the wait is returned
// at once. With two registered and taken_ at 1, this returns the second and leaves taken_ at 2; a
// timeout leaves it unchanged. A name registered twice is returned twice.
std::optional<std::string> TrayWatcher::wait_registered(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  if (!changed_.wait_for(lock, timeout, [this] { return registered_.size() > taken_; })) {
    return std::nullopt;
  }
  return registered_[taken_++];
}

// Blocks for up to 10 seconds. A floating args is consumed by the call. On success the caller owns
// *reply and must unref it; on failure *reply is left untouched, so callers start it at nullptr.
std::string TrayWatcher::call(const std::string& service, const char* path, const char* interface,
                              const char* method, GVariant* args, GVariant** reply) {
  GError* error = nullptr;
  GVariant* answer =
      g_dbus_connection_call_sync(service_.connection(), service.c_str(), path, interface, method,
                                  args, nullptr, G_DBUS_CALL_FLAGS_NONE, 10000, nullptr, &error);
  if (!answer) {
    std::string message = error->message;
    g_error_free(error);
    return message;
  }
  if (reply) {
    *reply = answer;
  } else {
    g_variant_unref(answer);
  }
  return "";
}

json TrayWatcher::item(const std::string& service) {
  GVariant* reply = nullptr;
  auto error = call(service, "/StatusNotifierItem", "org.freedesktop.DBus.Properties", "GetAll",
                    g_variant_new("(s)", "org.kde.StatusNotifierItem"), &reply);
  if (!error.empty()) return {{"error", error}};
  GVariant* all = g_variant_get_child_value(reply, 0);
  json out;
  GVariantIter iter;
  g_variant_iter_init(&iter, all);
  const char* name = nullptr;
  GVariant* value = nullptr;
  while (g_variant_iter_loop(&iter, "{&sv}", &name, &value)) {
    std::string key = name;
    if (key == "ToolTip") {
      // The tooltip is a structure of icon name, pixmaps, title and description; index 2 picks the
      // title.
      out[key] = value_json(value)[2];
    } else if (key == "Id" || key == "Title" || key == "IconPixmap" || key == "ItemIsMenu" ||
               key == "Menu" || key == "Status") {
      out[key] = value_json(value);
    }
  }
  g_variant_unref(all);
  g_variant_unref(reply);
  return out;
}

json TrayWatcher::menu(const std::string& service) {
  // The path falls back to "/" when the icon has no Menu property or could not be asked.
  auto path = item(service).value("Menu", "/");
  GVariant* reply = nullptr;
  const char* none[] = {nullptr};
  // Parent 0 is the root, depth -1 takes in all levels, and the empty name list asks for all
  // properties.
  auto error = call(service, path.c_str(), "com.canonical.dbusmenu", "GetLayout",
                    g_variant_new("(ii^as)", 0, -1, none), &reply);
  if (!error.empty()) return {{"error", error}};
  // The reply is the layout's revision followed by the layout itself.
  GVariant* layout = g_variant_get_child_value(reply, 1);
  json out = layout_json(layout);
  g_variant_unref(layout);
  g_variant_unref(reply);
  return out;
}

std::string TrayWatcher::call_item(const std::string& service, const char* method, GVariant* args) {
  return call(service, "/StatusNotifierItem", "org.kde.StatusNotifierItem", method, args, nullptr);
}

std::string TrayWatcher::call_menu(const std::string& service, const char* method, GVariant* args) {
  auto path = item(service).value("Menu", "/");
  return call(service, path.c_str(), "com.canonical.dbusmenu", method, args, nullptr);
}

// Polls the bus daemon every 50 ms. A timeout of zero returns false without asking, and a slow
// call can make the wait outlast the timeout.
bool TrayWatcher::wait_gone(const std::string& service, std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    GVariant* reply = nullptr;
    call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner",
         g_variant_new("(s)", service.c_str()), &reply);
    // Starts as owned, so a failed query counts as still present and is tried again.
    gboolean owned = TRUE;
    if (reply) {
      g_variant_get(reply, "(b)", &owned);
      g_variant_unref(reply);
    }
    if (!owned) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

}  // namespace live
