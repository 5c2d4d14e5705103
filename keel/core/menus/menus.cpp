/*
 * Turns pages' descriptions into trees of menu items, gives those trees to the page as resources
 * and keeps the windows' menu bars in step with them. A description goes through build, which
 * calls items_argument for nested items, which calls build again; hold then gives the finished
 * tree its resource ids. Only after that does insert call refresh, which sends every recorded bar
 * to the shell again. Failures reported as values by the shell or by insert_items become
 * CommandErrors, except in refresh, which forgets the window instead.
 */
#include "menus/menus.hpp"

#include <functional>

#include "menus/accelerator.hpp"

namespace keel::menus {

std::shared_ptr<MenuItem> held_menu(groups::ResourceTable& resources, const groups::Call& call,
                                    std::string_view name) {
  auto menu = groups::held_resource<MenuItem>(resources, call, name, "menu item");
  if (!menu->holds_items()) {
    throw groups::CommandError("item " + std::to_string(menu->rid) + " is a " +
                               std::string(menu_kind_name(menu->kind)) + " item, not a menu");
  }
  return menu;
}

using groups::Call;
using groups::CommandError;
using groups::held_resource;
using groups::value_or_throw;
using images::ImageResource;

std::shared_ptr<MenuItem> Menus::build(const Call& description) {
  auto kind_name = description.optional_string("kind").value_or("normal");
  auto kind = menu_kind(kind_name);
  if (!kind) throw CommandError("unknown menu item kind \"" + kind_name + "\"");
  auto item = std::make_shared<MenuItem>(*kind);
  // An argument that does not suit the kind is an error rather than being ignored, but null counts
  // as not given: "icon": null is accepted on a normal item, "icon": 3 is not.
  auto only_for = [&](std::string_view argument, bool allowed) {
    if (!allowed && !description.value(argument).is_null()) {
      throw CommandError("a " + kind_name + " item takes no argument \"" + std::string(argument) +
                         "\"");
    }
  };
  only_for("items", item->holds_items());
  only_for("checked", *kind == MenuKind::check);
  only_for("icon", *kind == MenuKind::icon);
  only_for("action", *kind == MenuKind::predefined);
  only_for("text", *kind != MenuKind::separator);
  only_for("accelerator", *kind != MenuKind::separator && !item->holds_items());

  // The default is worked out even when the description has an id, so the counter moves on for
  // every item built: after a first item with its own id, an item without one becomes "item-2". A
  // menu takes its number before the items inside it.
  item->id = description.optional_string("id").value_or("item-" + std::to_string(next_id_++));
  if (*kind == MenuKind::predefined) {
    auto name = description.string("action");
    auto action = menu_action(name);
    if (!action) throw CommandError("no standard menu item \"" + name + "\" on this platform");
    item->action = *action;
    item->text = menu_action_text(*action);
  }
  // Comes after the action's standard text, so that a text given for a predefined item replaces
  // it.
  if (auto text = description.optional_string("text")) item->text = *text;
  item->enabled = description.optional_boolean("enabled").value_or(true);
  item->checked = description.optional_boolean("checked").value_or(false);
  if (auto accelerator = description.optional_string("accelerator")) {
    item->accelerator = value_or_throw(parse_accelerator(*accelerator));
  }
  if (!description.value("icon").is_null()) {
    item->icon = held_resource<ImageResource>(resources_, description, "icon", "image");
  }
  // The items inside are all built before the first is put in, and an error in one of them
  // abandons the whole tree. Missing or null "items" leaves the menu empty.
  if (item->holds_items() && !description.value("items").is_null()) {
    if (auto error = insert_items(item, 0, items_argument(description))) {
      throw CommandError(error->description);
    }
  }
  return item;
}

Menus::Items Menus::items_argument(const Call& call) {
  const auto& list = call.value("items");
  if (!list.is_array()) {
    throw CommandError("argument \"items\" must be an array of item descriptions or ids");
  }
  Items items;
  for (const auto& entry : list) {
    if (entry.is_object()) {
      // A nested description is built on the spot, while an id below must name an item the caller
      // already holds. Both kinds may be mixed in one list, and their order is kept.
      items.push_back(build(call.nested(entry)));
    } else if (entry.is_number_integer() && entry.get<int64_t>() >= 0) {
      items.push_back(
          held_resource<MenuItem>(resources_, call.caller(), entry.get<uint64_t>(), "menu item"));
    } else {
      throw CommandError("argument \"items\" must be an array of item descriptions or ids");
    }
  }
  return items;
}

// A rid of 0 marks an item that is not in the table yet. The rid is set before the items inside
// are visited, so a menu enters the table ahead of its contents.
void Menus::hold(const Call& call, const std::shared_ptr<MenuItem>& item) {
  if (item->rid != 0) return;  // held already, and with it what it holds
  item->rid = resources_.add(call.caller(), item);
  item->webview = call.webview_label();
  for (const auto& inside : item->items)
    hold(call, inside);
}

void Menus::insert(const Call& call, size_t position) {
  auto menu = held_menu(call);
  auto added = items_argument(call);
  // Insertion comes before holding, so that new items which cannot be put in never reach the
  // resource table.
  if (auto error = insert_items(menu, position, added)) throw CommandError(error->description);
  // Hold is called on the added items and not on the menu: the menu has its rid already, so hold
  // would return at once and leave the new items without one.
  for (const auto& item : added)
    hold(call, item);
  refresh();
}

// Builds the tree without entering it in the resource table; that is left to hold. Each call makes
// new items, and the two close_window entries are separate objects, each with its own id.
std::shared_ptr<MenuItem> Menus::create_default() {
  auto standard = [](MenuAction action) {
    auto item = std::make_shared<MenuItem>(MenuKind::predefined);
    item->action = action;
    item->text = menu_action_text(action);
    return item;
  };
  auto separator = [] { return std::make_shared<MenuItem>(MenuKind::separator); };
  // Fresh items two levels deep: putting them in cannot fail.
  auto holding = [](MenuKind kind, std::string text, const Items& items) {
    auto item = std::make_shared<MenuItem>(kind);
    item->text = std::move(text);
    insert_items(item, 0, items);
    return item;
  };
  auto submenu = [&holding](std::string text, const Items& items) {
    return holding(MenuKind::submenu, std::move(text), items);
  };
  auto menu = holding(
      MenuKind::menu, "",
      {
          submenu("File",
                  {standard(MenuAction::close_window), separator(), standard(MenuAction::quit)}),
          submenu("Edit",
                  {standard(MenuAction::undo), standard(MenuAction::redo), separator(),
                   standard(MenuAction::cut), standard(MenuAction::copy),
                   standard(MenuAction::paste), separator(), standard(MenuAction::select_all)}),
          submenu("View", {standard(MenuAction::fullscreen)}),
          submenu("Window", {standard(MenuAction::minimize), standard(MenuAction::maximize),
                             separator(), standard(MenuAction::close_window)}),
      });
  // Every item gets its id, as one a page describes would.
  std::function<void(MenuItem&)> name = [&](MenuItem& item) {
    item.id = "item-" + std::to_string(next_id_++);
    for (auto& inside : item.items)
      name(*inside);
  };
  name(*menu);
  return menu;
}

MenuEntry Menus::entry(const MenuItem& menu) {
  // Weak: a menu on show may outlive the group.
  return menu_entry(menu, [weak = weak_from_this()](MenuItem& item) {
    // The lock keeps the group alive while the choice is handled; once the group has gone,
    // choosing an item does nothing.
    auto self = weak.lock();
    if (self) choose_menu_item(item, self->events_);
  });
}

void Menus::require_window(const std::string& label) {
  if (!shell_.window_state(label)) throw CommandError("no window is labelled \"" + label + "\"");
}

void Menus::set_window_menu(const std::string& label, std::shared_ptr<MenuItem> menu) {
  require_window(label);
  // The menu is recorded only after the shell has accepted it, so a failed call leaves the
  // window's earlier menu in the map for refresh.
  if (auto error = shell_.set_window_menu(label, entry(*menu))) {
    throw CommandError(error->description);
  }
  window_menus_[label] = std::move(menu);
}

void Menus::refresh() {
  for (auto it = window_menus_.begin(); it != window_menus_.end();) {
    // Each pass makes a new entry from the item tree, which is how changed items reach the bar.
    // Any error from the shell drops the window from the map, and erase already returns the next
    // position, so only the other branch advances.
    if (shell_.set_window_menu(it->first, entry(*it->second))) {
      it = window_menus_.erase(it);  // the window has gone
    } else {
      ++it;
    }
  }
}

}  // namespace keel::menus
