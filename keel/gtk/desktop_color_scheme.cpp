#include "desktop_color_scheme.hpp"

#include <gtk/gtk.h>

#include "window/color_scheme.hpp"

namespace keel::gtk {
namespace {

using window::ColorScheme;

constexpr char kPortal[] = "org.freedesktop.portal.Desktop";
constexpr char kPortalPath[] = "/org/freedesktop/portal/desktop";
constexpr char kPortalSettings[] = "org.freedesktop.portal.Settings";
constexpr char kAppearance[] = "org.freedesktop.appearance";
constexpr char kGnomeInterface[] = "org.gnome.desktop.interface";
constexpr char kColorScheme[] = "color-scheme";

void apply(ColorScheme scheme) {
  g_object_set(gtk_settings_get_default(), "gtk-application-prefer-dark-theme",
               gboolean(window::prefers_dark(scheme)), nullptr);
}

// The portal's value, which Read wraps in one variant more than ReadOne does; nothing for a value
// of another type.
void apply_portal_value(GVariant* value) {
  GVariant* inner = g_variant_ref(value);
  while (g_variant_is_of_type(inner, G_VARIANT_TYPE_VARIANT)) {
    GVariant* unwrapped = g_variant_get_variant(inner);
    g_variant_unref(inner);
    inner = unwrapped;
  }
  if (g_variant_is_of_type(inner, G_VARIANT_TYPE_UINT32)) {
    apply(window::color_scheme_from_portal(g_variant_get_uint32(inner)));
  }
  g_variant_unref(inner);
}

// GNOME's own setting, when no portal answers. Looked up first: GSettings ends the program when
// asked for a schema or key that is not installed.
void follow_gnome_settings() {
  GSettingsSchemaSource* source = g_settings_schema_source_get_default();
  if (!source) return;
  GSettingsSchema* schema = g_settings_schema_source_lookup(source, kGnomeInterface, TRUE);
  if (!schema) return;
  bool has_key = g_settings_schema_has_key(schema, kColorScheme);
  // Lives as long as the program, to hear of changes.
  GSettings* settings = has_key ? g_settings_new_full(schema, nullptr, nullptr) : nullptr;
  g_settings_schema_unref(schema);
  if (!settings) return;
  auto changed = +[](GSettings* settings, const char*, gpointer) {
    gchar* value = g_settings_get_string(settings, kColorScheme);
    apply(window::color_scheme_from_gsettings(value));
    g_free(value);
  };
  g_signal_connect(settings, "changed::color-scheme", G_CALLBACK(changed), nullptr);
  changed(settings, kColorScheme, nullptr);
}

void read_from_portal(GDBusConnection* bus, const char* method, GAsyncReadyCallback answered) {
  // Not started for us: a desktop that offers the portal runs it, and where none runs, GNOME's
  // settings are read at once instead of after a service's start.
  g_dbus_connection_call(bus, kPortal, kPortalPath, kPortalSettings, method,
                         g_variant_new("(ss)", kAppearance, kColorScheme), G_VARIANT_TYPE("(v)"),
                         G_DBUS_CALL_FLAGS_NO_AUTO_START, -1, nullptr, answered, nullptr);
}

// Read, for a portal older than ReadOne; GNOME's settings when that fails too.
void read_answered(GObject* bus, GAsyncResult* result, gpointer) {
  GVariant* answer = g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, nullptr);
  if (!answer) return follow_gnome_settings();
  GVariant* value = nullptr;
  g_variant_get(answer, "(v)", &value);
  apply_portal_value(value);
  g_variant_unref(value);
  g_variant_unref(answer);
}

void read_one_answered(GObject* bus, GAsyncResult* result, gpointer) {
  GVariant* answer = g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, nullptr);
  if (!answer) return read_from_portal(G_DBUS_CONNECTION(bus), "Read", read_answered);
  GVariant* value = nullptr;
  g_variant_get(answer, "(v)", &value);
  apply_portal_value(value);
  g_variant_unref(value);
  g_variant_unref(answer);
}

void setting_changed(GDBusConnection*, const char*, const char*, const char*, const char*,
                     GVariant* parameters, gpointer) {
  if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(ssv)"))) return;
  const char* key = nullptr;
  GVariant* value = nullptr;
  g_variant_get(parameters, "(&s&sv)", nullptr, &key, &value);
  if (g_strcmp0(key, kColorScheme) == 0) apply_portal_value(value);
  g_variant_unref(value);
}

}  // namespace

void follow_desktop_color_scheme(std::span<const WindowConfig> windows) {
  if (!window::follows_desktop_color_scheme(windows)) return;
  // Shared with the rest of the process, and kept for as long as it runs.
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  if (!bus) return follow_gnome_settings();
  // Heard before it is read, so that no change falls between the two.
  g_dbus_connection_signal_subscribe(bus, kPortal, kPortalSettings, "SettingChanged", kPortalPath,
                                     kAppearance, G_DBUS_SIGNAL_FLAGS_NONE, setting_changed,
                                     nullptr, nullptr);
  read_from_portal(bus, "ReadOne", read_one_answered);
}

}  // namespace keel::gtk
