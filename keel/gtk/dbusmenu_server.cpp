/*
 * Offers a tray menu on D-Bus as a com.canonical.dbusmenu object, for a desktop panel to read and
 * draw. `serve` stores the function that yields the menu, and `rebuild` turns its result into
 * `layout_`, whose nodes the panel names by number. Calls arrive at the static `on_method`, which
 * passes them on to `method`; there they are answered from `layout_`, and clicks are handed back
 * to it. `revision_` counts the builds. The panel can reach none of this until `offer` has
 * succeeded.
 */
#include "dbusmenu_server.hpp"

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "dbus_values.hpp"

namespace keel::gtk {
namespace {

constexpr const char* kInterface = "com.canonical.dbusmenu";

// GDBus checks calls and replies against these signatures, so a change here needs the same change
// in the format strings of `method`.
constexpr const char* kXml = R"xml(<node>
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

// Parsed on the first call and kept for the life of the process, because the returned interface
// belongs to the node info.
GDBusInterfaceInfo* interface() {
  static GDBusNodeInfo* info = g_dbus_node_info_new_for_xml(kXml, nullptr);
  return g_dbus_node_info_lookup_interface(info, kInterface);
}

// Returns a floating value, which the builder or tuple it is put into takes over. A property type
// added to the variant needs a line here, or std::get throws.
GVariant* property_value(const tray::MenuProperty& property) {
  if (const auto* text = std::get_if<std::string>(&property)) return text_value(*text);
  if (const auto* number = std::get_if<int32_t>(&property)) return g_variant_new_int32(*number);
  return g_variant_new_boolean(std::get<bool>(property));
}

// No list, or an empty one, asks for every property.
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
  // A depth of 1 gives the children with empty lists of their own. A negative depth only moves
  // further from 0, so the recursion ends at the leaves.
  if (depth != 0) {
    for (const auto& child : node.children) {
      g_variant_builder_add(&children, "v", layout_value(child, depth - 1, names));
    }
  }
  // "@a{sv}" takes a finished value, while "av" takes the builder itself and ends it.
  return g_variant_new("(i@a{sv}av)", node.id, properties_value(node, names), &children);
}

// GDBus asks only for properties named in the XML, so the last line answers IconThemePath, with an
// empty list.
GVariant* property(std::string_view name) {
  if (name == "Version") return g_variant_new_uint32(3);
  if (name == "TextDirection") return g_variant_new_string("ltr");
  if (name == "Status") return g_variant_new_string("normal");
  return g_variant_new_strv(nullptr, 0);
}

}  // namespace

DbusmenuServer::~DbusmenuServer() {
  // GDBus holds a bare pointer to this object, so the registration must go first. It is 0 when
  // `offer` was not called or failed.
  if (registration_) g_dbus_connection_unregister_object(connection_, registration_);
}

std::optional<Error> DbusmenuServer::offer() {
  // A local is enough, as GDBus keeps its own copy of the table.
  GDBusInterfaceVTable vtable{};
  vtable.method_call = on_method;
  vtable.get_property = on_property;
  GError* error = nullptr;
  registration_ = g_dbus_connection_register_object(connection_, kPath, interface(), &vtable, this,
                                                    nullptr, &error);
  if (!registration_) return Error{"cannot offer the tray menu: " + take_message(error)};
  return std::nullopt;
}

void DbusmenuServer::serve(Menu menu) {
  // Builds at once but sends no signal; `tell_changed` does that.
  menu_ = std::move(menu);
  rebuild();
}

void DbusmenuServer::tell_changed() {
  // Parent 0 is the root, so the whole menu is announced as changed. Nothing is rebuilt here: the
  // menu is read afresh when the root is next asked for.
  g_dbus_connection_emit_signal(connection_, nullptr, kPath, kInterface, "LayoutUpdated",
                                g_variant_new("(ui)", revision_, 0), nullptr);
}

void DbusmenuServer::rebuild() {
  auto menu = menu_ ? menu_() : std::nullopt;
  // With no source, or a source that has no menu now, the layout is that of an empty entry. Node
  // pointers from the old layout are not valid after this assignment.
  layout_ = menu ? tray::MenuLayout(*menu) : tray::MenuLayout(MenuEntry{});
  ++revision_;
}

void DbusmenuServer::on_method(GDBusConnection*, const char*, const char*, const char*,
                               const char* method, GVariant* args,
                               GDBusMethodInvocation* invocation, gpointer self) {
  static_cast<DbusmenuServer*>(self)->method(method, args, invocation);
}

GVariant* DbusmenuServer::on_property(GDBusConnection*, const char*, const char*, const char*,
                                      const char* name, GError**, gpointer) {
  return property(name);
}

// Replying uses up the invocation, so each path through here must reply exactly once. GDBus has
// already checked the argument types against the XML, which the g_variant_get calls rely on.
void DbusmenuServer::method(const char* method, GVariant* args, GDBusMethodInvocation* invocation) {
  std::string_view name = method;
  if (name == "GetLayout") {
    int32_t parent = 0, depth = -1;
    const char** names = nullptr;
    g_variant_get(args, "(ii^a&s)", &parent, &depth, &names);
    // The menu as it is now: its items may have changed since the icon was shown.
    if (parent == 0) rebuild();
    // Looked up after the rebuild, which replaces the nodes. A request for a submenu does not
    // rebuild, so its numbers still mean what they did in the layout last built.
    const auto* node = layout_.find(parent);
    if (!node) {
      g_free(names);
      g_dbus_method_invocation_return_error(invocation, G_DBUS_ERROR, G_DBUS_ERROR_INVALID_ARGS,
                                            "no menu item %d", parent);
      return;
    }
    g_dbus_method_invocation_return_value(
        invocation, g_variant_new("(u@(ia{sv}av))", revision_, layout_value(*node, depth, names)));
    // "^a&s" allocates only the array; its strings belong to `args`, so g_free is enough.
    g_free(names);
  } else if (name == "GetGroupProperties") {
    GVariantIter* ids = nullptr;
    const char** names = nullptr;
    g_variant_get(args, "(ai^a&s)", &ids, &names);
    GVariantBuilder builder;
    g_variant_builder_init(&builder, G_VARIANT_TYPE("a(ia{sv})"));
    int32_t id = 0;
    while (g_variant_iter_loop(ids, "i", &id)) {
      // An id that is not in the layout is left out of the answer, and the call still succeeds.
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
    // Without a node this is an empty iterator, which must not be compared; the test of `node`
    // comes first for that reason.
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
    // The payload is not used, but "v" hands over a reference that has to be released.
    g_variant_unref(data);
    // `event` points into `args`, which the invocation holds, so it is compared before the reply
    // gives the invocation up.
    bool clicked = std::string_view(event) == "clicked";
    g_dbus_method_invocation_return_value(invocation, nullptr);
    // Run after the reply is queued, so that the menu action does not hold up the answer.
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
    // The loop call releases `data` itself on each pass, unlike the plain get in Event; leaving
    // the loop early would leak it.
    while (g_variant_iter_loop(events, "(i&svu)", &id, &event, &data, &timestamp)) {
      // An unknown id is reported whatever its event was, and a known one counts only when
      // clicked. If 9 is unknown, "clicked" on 5 and "hovered" on 9 give the errors [9] and
      // activate 5.
      if (!layout_.find(id)) {
        g_variant_builder_add(&errors, "i", id);
      } else if (std::string_view(event) == "clicked") {
        clicked.push_back(id);
      }
    }
    g_variant_iter_free(events);
    g_dbus_method_invocation_return_value(invocation,
                                          g_variant_new("(@ai)", g_variant_builder_end(&errors)));
    // Ids were collected, not node pointers, because a rebuild replaces the nodes.
    for (auto chosen : clicked)
      layout_.activate(chosen);
  } else if (name == "AboutToShow") {
    // A fixed no: changes are announced by LayoutUpdated, and a GetLayout of the root reads the
    // menu afresh.
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(b)", FALSE));
  } else if (name == "AboutToShowGroup") {
    // Both lists are empty whatever ids were asked about: no updates and no errors.
    g_dbus_method_invocation_return_value(
        invocation, g_variant_new("(@ai@ai)", g_variant_new_array(G_VARIANT_TYPE_INT32, nullptr, 0),
                                  g_variant_new_array(G_VARIANT_TYPE_INT32, nullptr, 0)));
  } else {
    // GDBus lets through only the methods of the interface's XML, all answered above.
    g_dbus_method_invocation_return_error(invocation, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_METHOD,
                                          "no method %s", method);
  }
}

}  // namespace keel::gtk
