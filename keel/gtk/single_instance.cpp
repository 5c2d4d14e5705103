#include "single_instance.hpp"

#include <gtk/gtk.h>

#include <array>
#include <utility>

#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif
#ifdef GDK_WINDOWING_WAYLAND
#include <gdk/gdkwayland.h>
#endif

namespace keel::gtk {
namespace {

struct LaunchVariable {
  const char* variable;
  const char* key;  // in the launch's platform data, as GTK's own applications name it
  std::string Launch::*field;
};

constexpr std::array kLaunchVariables{
    LaunchVariable{"DESKTOP_STARTUP_ID", "desktop-startup-id", &Launch::startup_id},
    LaunchVariable{"XDG_ACTIVATION_TOKEN", "activation-token", &Launch::activation_token},
};

GApplication* registered = nullptr;
GApplicationClass* plain_application = nullptr;
// The platform data of the launch being answered, from before "activate" to its handler.
Launch arriving;

// The launching process: its startup notification goes with the request.
void add_platform_data(GApplication* application, GVariantBuilder* builder) {
  plain_application->add_platform_data(application, builder);
  for (const auto& launch : kLaunchVariables) {
    const char* value = g_getenv(launch.variable);
    if (value && *value && g_utf8_validate(value, -1, nullptr)) {
      g_variant_builder_add(builder, "{sv}", launch.key, g_variant_new_string(value));
    }
  }
}

// The running instance, before it tells of the launch.
void before_emit(GApplication* application, GVariant* platform_data) {
  plain_application->before_emit(application, platform_data);
  arriving = {};
  for (const auto& launch : kLaunchVariables) {
    const char* value = nullptr;
    if (g_variant_lookup(platform_data, launch.key, "&s", &value)) arriving.*launch.field = value;
  }
}

// GApplication hands on only the working folder and, if asked, the environment: the startup
// notification is added as GTK's own applications add it.
GType launch_forwarding_application_type() {
  static GType type = g_type_register_static_simple(
      G_TYPE_APPLICATION, "KeelLaunchForwardingApplication", sizeof(GApplicationClass),
      [](gpointer type_class, gpointer) {
        plain_application = G_APPLICATION_CLASS(g_type_class_peek_parent(type_class));
        auto* application = G_APPLICATION_CLASS(type_class);
        application->add_platform_data = add_platform_data;
        application->before_emit = before_emit;
      },
      sizeof(GApplication), nullptr, GTypeFlags(0));
  return type;
}

}  // namespace

GApplication* registered_instance() {
  return registered;
}

bool forward_to_running_instance(const std::string& identifier,
                                 std::function<void(Launch)> launched_again) {
  if (!g_application_id_is_valid(identifier.c_str())) return false;
  // Both live until the process ends, as the registration does.
  auto* application = G_APPLICATION(g_object_new(launch_forwarding_application_type(),
                                                 "application-id", identifier.c_str(), nullptr));
  GError* error = nullptr;
  if (!g_application_register(application, nullptr, &error)) {
    g_error_free(error);
    g_object_unref(application);
    return false;
  }
  if (g_application_get_is_remote(application)) {
    g_application_activate(application);
    // The request is only queued: it must leave before this process ends.
    if (GDBusConnection* bus = g_application_get_dbus_connection(application)) {
      g_dbus_connection_flush_sync(bus, nullptr, nullptr);
    }
    return true;
  }
  registered = application;
  g_signal_connect_data(
      application, "activate",
      G_CALLBACK(+[](GApplication*, std::function<void(Launch)>* launched_again) {
        (*launched_again)(std::exchange(arriving, {}));
      }),
      new std::function<void(Launch)>(std::move(launched_again)),
      [](gpointer launched_again, GClosure*) {
        delete static_cast<std::function<void(Launch)>*>(launched_again);
      },
      GConnectFlags(0));
  return false;
}

void answer_launch(const Launch& launch, const std::function<void()>& bring_forward) {
  GdkDisplay* display = gdk_display_get_default();
  std::string id;
#ifdef GDK_WINDOWING_X11
  if (GDK_IS_X11_DISPLAY(display)) {
    id = launch.startup_id;
    // Its time is the launch's, which a window manager that prevents focus stealing judges.
    if (!id.empty()) gdk_x11_display_set_startup_notification_id(display, id.c_str());
  }
#endif
#ifdef GDK_WINDOWING_WAYLAND
  if (GDK_IS_WAYLAND_DISPLAY(display)) {
    // A launcher that knows only X11's id passes its token under that name.
    id = launch.activation_token.empty() ? launch.startup_id : launch.activation_token;
    // The window asks for the focus with the launch's token, which the compositor judges.
    if (!id.empty()) gdk_wayland_display_set_startup_notification_id(display, id.c_str());
  }
#endif
  bring_forward();
  if (!id.empty()) gdk_display_notify_startup_complete(display, id.c_str());
}

}  // namespace keel::gtk
