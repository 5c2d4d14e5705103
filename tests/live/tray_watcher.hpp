#pragma once

#include <gio/gio.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "bus_service.hpp"

namespace live {

// A desktop's notification area watcher (org.kde.StatusNotifierWatcher) on the bus at
// `address`, on a thread of its own: it records the icons registered with it and asks them what
// a notification area host would.
class TrayWatcher {
 public:
  explicit TrayWatcher(const std::string& address);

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
  std::string call(const std::string& service, const char* path, const char* interface,
                   const char* method, GVariant* args, GVariant** reply);
  void called(const char* sender, const char* method, GVariant* parameters,
              GDBusMethodInvocation* invocation);

  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> registered_;
  size_t taken_ = 0;
  BusService service_;  // last: it stops serving before the records go
};

}  // namespace live
