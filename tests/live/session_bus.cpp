#include "session_bus.hpp"

#include <chrono>
#include <cstdlib>
#include <thread>

namespace live {

SessionBus::SessionBus()
    : socket_(std::filesystem::path(std::getenv("HOME")) / "session-bus"),
      daemon_(DBUS_DAEMON_PROGRAM,
              {"--session", "--nofork", "--nopidfile", "--address=unix:path=" + socket_.string()}) {
  for (int i = 0; i < 200 && !std::filesystem::exists(socket_); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

}  // namespace live
