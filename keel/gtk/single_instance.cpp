#include "single_instance.hpp"

#include <gio/gio.h>

namespace keel::gtk {
namespace {

GApplication* registered = nullptr;

}  // namespace

GApplication* registered_instance() {
  return registered;
}

bool forward_to_running_instance(const std::string& identifier,
                                 std::function<void()> launched_again) {
  if (!g_application_id_is_valid(identifier.c_str())) return false;
  // Both live until the process ends, as the registration does.
  GApplication* application = g_application_new(identifier.c_str(), GApplicationFlags(0));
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
      G_CALLBACK(
          +[](GApplication*, std::function<void()>* launched_again) { (*launched_again)(); }),
      new std::function<void()>(std::move(launched_again)),
      [](gpointer launched_again, GClosure*) {
        delete static_cast<std::function<void()>*>(launched_again);
      },
      GConnectFlags(0));
  return false;
}

}  // namespace keel::gtk
