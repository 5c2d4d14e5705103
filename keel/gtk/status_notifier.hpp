#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "backend/tray_entry.hpp"
#include "keel/error.hpp"

namespace keel::gtk {

// The tray icons shown in the desktop's notification area. Each icon is an item of the
// notification area protocol on a session bus connection of its own, with its menu beside it
// in the desktop's menu protocol; the desktop learns that an icon went when its connection
// closes.
class StatusNotifierItems {
 public:
  StatusNotifierItems();
  ~StatusNotifierItems();
  StatusNotifierItems(const StatusNotifierItems&) = delete;
  StatusNotifierItems& operator=(const StatusNotifierItems&) = delete;

  // Shows the icon, or shows the icon already under its id as it now is. An error when no
  // session bus or no notification area watcher is there to show it.
  std::optional<Error> show(const TrayEntry& tray);
  void hide(std::string_view id);

  class Item;

 private:
  std::map<std::string, std::unique_ptr<Item>, std::less<>> items_;
};

}  // namespace keel::gtk
