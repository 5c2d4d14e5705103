#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "backend/menu_entry.hpp"

namespace keel::tray {

// A property of a menu item as the desktop's menu protocol carries it.
using MenuProperty = std::variant<std::string, int32_t, bool>;

// One item of a menu in the desktop's menu protocol: numbered, its properties by name (only
// those that differ from the protocol's defaults), and the items it holds.
struct MenuNode {
  int32_t id = 0;
  std::map<std::string, MenuProperty, std::less<>> properties;
  std::vector<MenuNode> children;
};

// A menu numbered for the protocol: the root is item 0, the rest count from 1 in order.
class MenuLayout {
 public:
  MenuLayout() = default;
  explicit MenuLayout(const MenuEntry& menu);

  const MenuNode& root() const { return root_; }
  // The item numbered `id`, or nothing.
  const MenuNode* find(int32_t id) const;
  // Runs what the item numbered `id` does when chosen; false when no item has that number or
  // it does nothing when chosen.
  bool activate(int32_t id) const;

 private:
  MenuNode node(const MenuEntry& entry);

  MenuNode root_;
  int32_t next_id_ = 0;
  std::map<int32_t, std::function<void()>> activations_;
};

// The item's label with underscores doubled: the protocol reads one as a mnemonic mark.
std::string menu_label(std::string_view text);

}  // namespace keel::tray
