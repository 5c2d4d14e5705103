#pragma once

#include <gio/gio.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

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
  ~NotificationServer();
  NotificationServer(const NotificationServer&) = delete;
  NotificationServer& operator=(const NotificationServer&) = delete;

  // The next notification shown, waiting up to `timeout`.
  std::optional<Shown> wait_shown(std::chrono::milliseconds timeout);
  // Tells the notification's program that the user activated its action `key`.
  void activate(uint32_t id, const std::string& key);

 private:
  void serve(const std::string& address);
  static void called(GDBusConnection*, const char*, const char*, const char*, const char* method,
                     GVariant* parameters, GDBusMethodInvocation* invocation, gpointer self);

  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Shown> shown_;
  size_t taken_ = 0;
  bool ready_ = false;
  GMainContext* context_ = nullptr;
  GMainLoop* loop_ = nullptr;
  GDBusConnection* bus_ = nullptr;
  std::thread thread_;
};

}  // namespace live
