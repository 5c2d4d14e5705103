/*
 * Keeps menus as a graph of shared items and turns them into the entries a desktop shows. Menus
 * own their items, while items point back to their menus weakly, so the two directions form no
 * ownership cycle. insert_items and remove_item keep both directions in step, and insert_items
 * also refuses cycles and deep nesting, which the recursive walks here rely on to end. Entries
 * copy an item's state; their callbacks lead back to the live item, where choose_menu_item applies
 * the choice and tells the page.
 */
#include "menus/menu.hpp"

#include <algorithm>
#include <array>
#include <utility>

namespace keel::menus {

using groups::EventHub;
namespace {

// Searched in both directions, by name and by kind, so each kind has one row and each name is
// unique.
constexpr std::array<std::pair<std::string_view, MenuKind>, 7> kKinds{{
    {"menu", MenuKind::menu},
    {"submenu", MenuKind::submenu},
    {"normal", MenuKind::normal},
    {"check", MenuKind::check},
    {"icon", MenuKind::icon},
    {"separator", MenuKind::separator},
    {"predefined", MenuKind::predefined},
}};

// A standard action with the name pages use for it and the text it shows by default.
struct ActionName {
  std::string_view name;
  MenuAction action;
  std::string_view text;
};

constexpr std::array<ActionName, 11> kActions{{
    {"undo", MenuAction::undo, "Undo"},
    {"redo", MenuAction::redo, "Redo"},
    {"cut", MenuAction::cut, "Cut"},
    {"copy", MenuAction::copy, "Copy"},
    {"paste", MenuAction::paste, "Paste"},
    {"select_all", MenuAction::select_all, "Select All"},
    {"minimize", MenuAction::minimize, "Minimize"},
    {"maximize", MenuAction::maximize, "Maximize"},
    {"fullscreen", MenuAction::fullscreen, "Toggle Full Screen"},
    {"close_window", MenuAction::close_window, "Close Window"},
    {"quit", MenuAction::quit, "Quit"},
}};

MenuEntry::Kind entry_kind(MenuKind kind) {
  switch (kind) {
    case MenuKind::menu:
    case MenuKind::submenu:
      return MenuEntry::Kind::submenu;
    case MenuKind::check:
      return MenuEntry::Kind::check;
    case MenuKind::separator:
      return MenuEntry::Kind::separator;
    case MenuKind::predefined:
      return MenuEntry::Kind::action;
    case MenuKind::normal:
    case MenuKind::icon:
      // An icon item is a normal entry; what sets it apart is the picture that entry_of adds.
      break;
  }
  return MenuEntry::Kind::normal;
}

// Builds the entry for one item and, by recursion, for what it holds. The values are copied, so a
// later change to the item shows only in an entry built afterwards.
MenuEntry entry_of(const std::shared_ptr<MenuItem>& item,
                   const std::function<void(MenuItem&)>& activated) {
  MenuEntry entry;
  entry.kind = entry_kind(item->kind);
  entry.id = item->id;
  entry.text = item->text;
  entry.enabled = item->enabled;
  entry.checked = item->checked;
  entry.accelerator = item->accelerator;
  // Shares ownership of the whole ImageResource while pointing at the pixels inside it. They stay
  // valid, and counted in the budget, for as long as the entry has them.
  if (item->icon) entry.icon = std::shared_ptr<const RgbaImage>(item->icon, &item->icon->image());
  entry.action = item->action;
  for (const auto& child : item->items)
    entry.items.push_back(entry_of(child, activated));
  // Submenus, separators and standard actions get no callback, so choosing one does not reach
  // `activated`.
  if (entry.kind == MenuEntry::Kind::normal || entry.kind == MenuEntry::Kind::check) {
    // Weak: a menu on show does not keep a closed item alive.
    entry.activate = [weak = std::weak_ptr<MenuItem>(item), activated] {
      // The locked pointer keeps the item alive until the callback returns.
      if (auto item = weak.lock()) activated(*item);
    };
  }
  return entry;
}

// Levels of items below the item.
size_t height(const MenuItem& item) {
  // Items without contents have height 0; a menu holding a submenu with one item has height 2.
  size_t levels = 0;
  for (const auto& inside : item.items)
    levels = std::max(levels, 1 + height(*inside));
  return levels;
}

// Levels of menus above the item, by its deepest way up.
size_t depth(const MenuItem& item) {
  size_t levels = 0;
  for (const auto& holder : item.holders) {
    // Holders that no longer exist are skipped. An item in both a top menu and a submenu of one
    // has depth 2, the longer way.
    if (auto menu = holder.lock()) levels = std::max(levels, 1 + depth(*menu));
  }
  return levels;
}

}  // namespace

std::optional<MenuKind> menu_kind(std::string_view name) {
  for (auto [known, kind] : kKinds) {
    if (known == name) return kind;
  }
  return std::nullopt;
}

std::string_view menu_kind_name(MenuKind kind) {
  for (auto [name, known] : kKinds) {
    if (known == kind) return name;
  }
  return {};
}

std::optional<MenuAction> menu_action(std::string_view name) {
  for (const auto& known : kActions) {
    if (known.name == name) return known.action;
  }
  return std::nullopt;
}

std::string_view menu_action_text(MenuAction action) {
  for (const auto& known : kActions) {
    if (known.action == action) return known.text;
  }
  return {};
}

bool MenuItem::contains(const MenuItem& other) const {
  // Compares addresses, not ids, since two items may carry the same id.
  return this == &other ||
         std::ranges::any_of(items, [&other](const auto& item) { return item->contains(other); });
}

std::shared_ptr<MenuItem> MenuItem::find(std::string_view wanted) const {
  // Depth first: everything inside an item is searched before its next sibling, and the first
  // match wins if ids repeat.
  for (const auto& item : items) {
    if (item->id == wanted) return item;
    if (auto inside = item->find(wanted)) return inside;
  }
  return nullptr;
}

std::optional<Error> insert_items(const std::shared_ptr<MenuItem>& menu, size_t position,
                                  const std::vector<std::shared_ptr<MenuItem>>& added) {
  if (!menu->holds_items()) {
    return Error{"a " + std::string(menu_kind_name(menu->kind)) + " item holds no items"};
  }
  if (position > menu->items.size()) {
    return Error{"position " + std::to_string(position) + " is past the end of a menu of " +
                 std::to_string(menu->items.size()) + " items"};
  }
  // The level the new items will sit on. In a top menu that is 1, so a submenu of height 15 just
  // fits within 16 and one of height 16 is refused.
  const size_t above = depth(*menu) + 1;
  for (const auto& item : added) {
    if (item->kind == MenuKind::menu) {
      return Error{"a menu cannot go inside another: make it a submenu"};
    }
    // A cycle would make the recursive walks endless and keep its menus alive for good through
    // their shared pointers.
    if (item->contains(*menu)) return Error{"a menu cannot go inside itself"};
    if (above + height(*item) > kMenuDepth) {
      return Error{"menus nest at most " + std::to_string(kMenuDepth) + " levels deep"};
    }
  }
  // Reached only after every item has passed, so an error leaves the menu as it was.
  menu->items.insert(menu->items.begin() + static_cast<std::ptrdiff_t>(position), added.begin(),
                     added.end());
  // One holder for each insertion, even when the same item is added twice.
  for (const auto& item : added)
    item->holders.push_back(menu);
  return std::nullopt;
}

std::shared_ptr<MenuItem> remove_item(MenuItem& menu, size_t position) {
  // Copied before the erase, which may drop the last other reference to the item.
  auto removed = menu.items[position];
  menu.items.erase(menu.items.begin() + static_cast<std::ptrdiff_t>(position));
  // Erases one holder only, because the item may sit in this menu more than once and the other
  // places still count.
  auto holder = std::ranges::find_if(removed->holders,
                                     [&menu](const auto& h) { return h.lock().get() == &menu; });
  if (holder != removed->holders.end()) removed->holders.erase(holder);
  return removed;
}

// The root always becomes a submenu entry without a callback; entry_of does the rest for each
// item.
MenuEntry menu_entry(const MenuItem& menu, const std::function<void(MenuItem&)>& activated) {
  MenuEntry entry;
  entry.kind = MenuEntry::Kind::submenu;
  entry.id = menu.id;
  entry.text = menu.text;
  for (const auto& item : menu.items)
    entry.items.push_back(entry_of(item, activated));
  return entry;
}

void choose_menu_item(MenuItem& item, EventHub& events) {
  // Turned over before the event goes out, so a listener that asks is_checked gets the new state.
  if (item.kind == MenuKind::check) item.checked = !item.checked;
  // To the web view of the page that made the item, whose listeners target it by default.
  events.emit_to(item.webview, kMenuEvent, nlohmann::json{{"id", item.id}});
}

}  // namespace keel::menus
