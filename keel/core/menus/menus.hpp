#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "backend/shell_ops.hpp"
#include "groups/command_group.hpp"
#include "groups/event_hub.hpp"
#include "groups/held_resource.hpp"
#include "groups/resource_table.hpp"
#include "menus/menu.hpp"

namespace keel::menus {

// The menu (or submenu) a page holds, named by argument `name`; throws CommandError for an item
// that holds no items.
std::shared_ptr<MenuItem> held_menu(groups::ResourceTable& resources, const groups::Call& call,
                                    std::string_view name);

// The group's state: the pages' menus live in the resource table; the windows' menu bars are
// kept here, so that a bar outlives the page that set it and follows changes to its items.
class Menus : public std::enable_shared_from_this<Menus> {
 public:
  using Items = std::vector<std::shared_ptr<MenuItem>>;

  Menus(groups::ResourceTable& resources, ShellOps& shell, groups::EventHub& events)
      : resources_(resources), shell_(shell), events_(events) {}

  // A new item from its description, with the items it holds; not yet the page's.
  std::shared_ptr<MenuItem> build(const groups::Call& description);
  // Makes the page hold every item of the tree that it does not hold yet.
  void hold(const groups::Call& call, const std::shared_ptr<MenuItem>& item);
  std::shared_ptr<MenuItem> held(const groups::Call& call, std::string_view name = "rid") {
    return groups::held_resource<MenuItem>(resources_, call, name, "menu item");
  }
  std::shared_ptr<MenuItem> held_menu(const groups::Call& call) {
    return menus::held_menu(resources_, call, "rid");
  }
  // The items of argument "items": descriptions or ids of items the page holds.
  Items items_argument(const groups::Call& call);
  void insert(const groups::Call& call, size_t position);
  std::shared_ptr<MenuItem> create_default();

  // Throws CommandError when no window has the label.
  void require_window(const std::string& label);
  void set_window_menu(const std::string& label, std::shared_ptr<MenuItem> menu);
  // Shows the windows' menu bars again after an item changed.
  void refresh();
  MenuEntry entry(const MenuItem& menu);
  ShellOps& shell() { return shell_; }

 private:
  groups::ResourceTable& resources_;
  ShellOps& shell_;
  groups::EventHub& events_;
  std::map<std::string, std::shared_ptr<MenuItem>, std::less<>> window_menus_;
  uint64_t next_id_ = 1;
};

}  // namespace keel::menus
