#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "backend/menu_entry.hpp"
#include "groups/event_hub.hpp"
#include "groups/resource_table.hpp"
#include "images/image.hpp"
#include "keel/error.hpp"

namespace keel::menus {

// The event that tells a page's listeners the user chose one of its menu items; its payload is
// {"id": the item's id}.
inline constexpr std::string_view kMenuEvent = "keel:menu";

// How deep menus nest: each submenu is a level. Every walk through a menu recurses, so a page
// must not be able to build one deep enough to exhaust the stack.
inline constexpr size_t kMenuDepth = 16;

enum class MenuKind { menu, submenu, normal, check, icon, separator, predefined };

// Kinds and standard actions by the names pages use for them ("select_all").
std::optional<MenuKind> menu_kind(std::string_view name);
std::string_view menu_kind_name(MenuKind kind);
std::optional<MenuAction> menu_action(std::string_view name);
// The text a standard item shows unless the page gives one.
std::string_view menu_action_text(MenuAction action);

// A menu or one of its items, held by a page as a resource. A menu and a submenu hold items; an
// item may sit in several menus at once, and stays in them when the page closes its id. Used on
// the event loop's thread only.
class MenuItem final : public groups::Resource {
 public:
  explicit MenuItem(MenuKind kind) : kind(kind) {}

  bool holds_items() const { return kind == MenuKind::menu || kind == MenuKind::submenu; }
  // Whether `other` is this item or sits inside it at any depth.
  bool contains(const MenuItem& other) const;
  // The item with that id inside this one at any depth, this one first.
  std::shared_ptr<MenuItem> find(std::string_view wanted) const;

  const MenuKind kind;
  std::string id;
  uint64_t rid = 0;     // its resource id once a page holds it
  std::string webview;  // and that page's web view, whose listeners hear it chosen
  std::string text;
  bool enabled = true;
  bool checked = false;
  std::optional<Accelerator> accelerator;
  std::shared_ptr<const images::ImageResource> icon;
  MenuAction action = MenuAction::copy;
  std::vector<std::shared_ptr<MenuItem>> items;
  // The menus it sits in, once for each time it does.
  std::vector<std::weak_ptr<MenuItem>> holders;
};

// Puts `added` into `menu` at `position`. An error, changing nothing, when `menu` holds no
// items, the position is past its end, an item is a top-level menu, an item holds `menu`
// (a menu inside itself), or menus would nest deeper than kMenuDepth.
std::optional<Error> insert_items(const std::shared_ptr<MenuItem>& menu, size_t position,
                                  const std::vector<std::shared_ptr<MenuItem>>& added);
// Takes the item at `position` out of `menu`, which has one there.
std::shared_ptr<MenuItem> remove_item(MenuItem& menu, size_t position);

// What the desktop shows for `menu`: `activated` runs with the item the user chose, for as long
// as the item exists.
MenuEntry menu_entry(const MenuItem& menu, const std::function<void(MenuItem&)>& activated);

// What choosing `item` does, wherever its menu is shown: a check item turns over, and the page
// that made the item hears of it.
void choose_menu_item(MenuItem& item, groups::EventHub& events);

}  // namespace keel::menus
