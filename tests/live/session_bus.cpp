/*
 * Runs a private D-Bus daemon on a socket under HOME and points programs at it through
 * DBUS_SESSION_BUS_ADDRESS. Construction removes the old socket, starts the daemon and polls until
 * a connection is accepted, so that what is launched afterwards finds a bus. A test either hands
 * the address to a child's environment or swaps the variable in its own process for a scope, after
 * which the earlier value is back.
 */
#include "session_bus.hpp"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <gio/gio.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace live {
namespace {

// A socket left by an earlier bus would pass for this one before it listens.
std::filesystem::path fresh_socket() {
  auto socket = std::filesystem::path(std::getenv("HOME")) / "session-bus";
  std::filesystem::remove(socket);
  return socket;
}

// The daemon creates its socket before it listens on it: a program that connects in between is
// refused and goes on without the bus.
bool listening(const std::filesystem::path& socket) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, socket.c_str(), sizeof address.sun_path - 1);
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  bool connected = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  return connected;
}

}  // namespace

SessionBus::SessionBus()
    : socket_(fresh_socket()),
      daemon_(DBUS_DAEMON_PROGRAM,
              {"--session", "--nofork", "--nopidfile", "--address=unix:path=" + socket_.string()}) {
  // At most 200 tries 50 ms apart, about 10 seconds; after that the constructor returns without an
  // error even if nothing listens.
  for (int i = 0; i < 200 && !listening(socket_); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

bool SessionBus::wait_for_owner(const std::string& name, std::chrono::milliseconds timeout) const {
  // The message bus flag makes GIO send the Hello call that a bus demands before any other.
  auto flags = GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                    G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION);
  GDBusConnection* bus =
      g_dbus_connection_new_for_address_sync(address().c_str(), flags, nullptr, nullptr, nullptr);
  if (!bus) return false;
  bool owned = false;
  auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!owned && std::chrono::steady_clock::now() < deadline) {
    // A failed call gives a null reply and counts as not owned yet. The -1 is GIO's default call
    // timeout, so one slow call can outlast the deadline, which is checked only between calls.
    GVariant* reply = g_dbus_connection_call_sync(
        bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
        "NameHasOwner", g_variant_new("(s)", name.c_str()), G_VARIANT_TYPE("(b)"),
        G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
    if (reply) {
      // The format b writes a gboolean, which is an int; a bool would be too small for it.
      gboolean has_owner = FALSE;
      g_variant_get(reply, "(b)", &has_owner);
      g_variant_unref(reply);
      owned = has_owner;
    }
    if (!owned) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  g_object_unref(bus);
  return owned;
}

OnBus::OnBus(const SessionBus& bus) {
  if (const char* before = std::getenv("DBUS_SESSION_BUS_ADDRESS")) before_ = before;
  setenv("DBUS_SESSION_BUS_ADDRESS", bus.address().c_str(), 1);
}

OnBus::~OnBus() {
  if (before_) {
    setenv("DBUS_SESSION_BUS_ADDRESS", before_->c_str(), 1);
  } else {
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
  }
}

}  // namespace live
