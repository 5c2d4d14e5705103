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

#include <nlohmann/json.hpp>

namespace live {

// A desktop's notification area watcher (org.kde.StatusNotifierWatcher) on the bus at
// `address`, on a thread of its own: it records the icons registered with it and asks them what
// a notification area host would.
class TrayWatcher {
 public:
  explicit TrayWatcher(const std::string& address);
  ~TrayWatcher();
  TrayWatcher(const TrayWatcher&) = delete;
  TrayWatcher& operator=(const TrayWatcher&) = delete;

  // The bus name of the next icon registered, waiting up to `timeout`.
  std::optional<std::string> wait_registered(std::chrono::milliseconds timeout);
  // The icon's properties: {"Id", "Title", "ToolTip" (its text), "IconPixmap" ([width, height,
  // [bytes...]] each), "ItemIsMenu", "Menu"}.
  nlohmann::json item(const std::string& service);
  // The icon's menu layout from the root: {"id", the item's properties, "children": [...]}.
  nlohmann::json menu(const std::string& service);
  // Calls a method of the icon (on its item path) or of its menu; an error's message, or "".
  std::string call_item(const std::string& service, const char* method, GVariant* args);
  std::string call_menu(const std::string& service, const char* method, GVariant* args);
  // Whether the icon's connection has left the bus, waiting up to `timeout`.
  bool wait_gone(const std::string& service, std::chrono::milliseconds timeout);

 private:
  void serve(const std::string& address);
  std::string call(const std::string& service, const char* path, const char* interface,
                   const char* method, GVariant* args, GVariant** reply);
  static void called(GDBusConnection*, const char* sender, const char*, const char*,
                     const char* method, GVariant* parameters, GDBusMethodInvocation* invocation,
                     gpointer self);

  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> registered_;
  size_t taken_ = 0;
  bool ready_ = false;
  GMainContext* context_ = nullptr;
  GMainLoop* loop_ = nullptr;
  GDBusConnection* bus_ = nullptr;
  std::thread thread_;
};

}  // namespace live
