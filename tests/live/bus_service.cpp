/*
 * Serves one D-Bus object from a private thread that has its own GLib main context and loop. The
 * constructor starts serve() and blocks until it reports ready, so setup has ended before a caller
 * can use the object. From then on the handler runs on that thread, until the destructor stops the
 * loop and joins.
 */
#include "bus_service.hpp"

#include <stdexcept>

namespace live {

// thread_ is the last member declared, so the mutex, flag and pointers are initialised before
// serve() touches them.
BusService::BusService(const std::string& address, const std::string& name, const std::string& path,
                       const char* interface_xml, Handler handler)
    : handler_(std::move(handler)),
      thread_([=, this] { serve(address, name, path, interface_xml); }) {
  std::unique_lock lock(mutex_);
  ready_changed_.wait(lock, [this] { return ready_; });
  // The destructor does not run when a constructor throws, and destroying a joinable std::thread
  // terminates the program, so join here.
  if (!bus_) {
    lock.unlock();
    thread_.join();
    throw std::runtime_error("the test's " + name + " found no bus at " + address);
  }
}

BusService::~BusService() {
  // Queued on the loop's context, the quit runs only once the loop dispatches; a direct quit
  // arriving before g_main_loop_run would be lost.
  g_main_context_invoke(
      context_,
      [](gpointer loop) {
        g_main_loop_quit(static_cast<GMainLoop*>(loop));
        return G_SOURCE_REMOVE;
      },
      loop_);
  thread_.join();
}

void BusService::serve(const std::string& address, const std::string& name, const std::string& path,
                       const char* interface_xml) {
  context_ = g_main_context_new();
  // GDBus delivers method calls to the context that is the thread's default at registration, so
  // this must come first.
  g_main_context_push_thread_default(context_);
  loop_ = g_main_loop_new(context_, FALSE);
  GDBusConnection* bus = g_dbus_connection_new_for_address_sync(
      address.c_str(),
      GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                           G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, nullptr);
  GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(interface_xml, nullptr);
  if (bus) {
    static const GDBusInterfaceVTable vtable{
        [](GDBusConnection*, const char* sender, const char*, const char*, const char* method,
           GVariant* parameters, GDBusMethodInvocation* invocation, gpointer self) {
          static_cast<BusService*>(self)->handler_(sender, method, parameters, invocation);
        },
        nullptr,
        nullptr,
        {}};
    g_dbus_connection_register_object(bus, path.c_str(), node->interfaces[0], &vtable, this,
                                      nullptr, nullptr);
    GVariant* owned = g_dbus_connection_call_sync(
        bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
        g_variant_new("(su)", name.c_str(), 0u), nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr,
        nullptr);
    if (owned) g_variant_unref(owned);
  }
  {
    // A null bus_ alongside ready_ is how the constructor learns that connecting failed.
    std::lock_guard lock(mutex_);
    bus_ = bus;
    ready_ = true;
  }
  ready_changed_.notify_all();
  if (bus) g_main_loop_run(loop_);
  g_dbus_node_info_unref(node);
  if (bus) g_object_unref(bus);
  g_main_loop_unref(loop_);
  g_main_context_pop_thread_default(context_);
  g_main_context_unref(context_);
}

}  // namespace live
