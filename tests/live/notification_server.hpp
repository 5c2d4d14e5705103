#pragma once

#include <gio/gio.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "bus_service.hpp"

namespace live {

// A desktop's notification server (org.freedesktop.Notifications) on the bus at `address`, on
// a thread of its own: it records what it is asked to show and can say that the user activated
// one.
class NotificationServer {
 public:
  struct Shown {
    uint32_t id;
    std::string summary;
    std::string body;
    std::vector<std::string> actions;  // key, label, key, label, ...
  };

  explicit NotificationServer(const std::string& address);

  // The next notification shown, waiting up to `timeout`.
  std::optional<Shown> wait_shown(std::chrono::milliseconds timeout);
  // Tells the notification's program that the user activated its action `key`.
  void activate(uint32_t id, const std::string& key);

 private:
  void called(const char* method, GVariant* parameters, GDBusMethodInvocation* invocation);

  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Shown> shown_;
  size_t taken_ = 0;
  BusService service_;  // last: it stops serving before the records go
};

}  // namespace live
