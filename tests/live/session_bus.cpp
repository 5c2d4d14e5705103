#include "session_bus.hpp"

#include <chrono>
#include <cstdlib>
#include <thread>

namespace live {
namespace {

// A socket left by an earlier bus would pass for this one before it listens.
std::filesystem::path fresh_socket() {
  auto socket = std::filesystem::path(std::getenv("HOME")) / "session-bus";
  std::filesystem::remove(socket);
  return socket;
}

}  // namespace

SessionBus::SessionBus()
    : socket_(fresh_socket()),
      daemon_(DBUS_DAEMON_PROGRAM,
              {"--session", "--nofork", "--nopidfile", "--address=unix:path=" + socket_.string()}) {
  for (int i = 0; i < 200 && !std::filesystem::exists(socket_); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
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
