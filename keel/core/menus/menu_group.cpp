#include "menus/menu_group.hpp"

#include <array>
#include <map>

#include "groups/groups.hpp"
#include "groups/held_resource.hpp"
#include "menus/accelerator.hpp"
#include "menus/menu.hpp"

namespace keel::menus {

using groups::Call;
using groups::CommandError;
using groups::CommandGroup;
using groups::EventHub;
using groups::held_resource;
using groups::ResourceTable;
using groups::value_or_throw;
using images::ImageResource;

// The commands pages may ask of this group, and its default set.
constexpr std::array<std::string_view, 22> kMenuCommands = {"append",
                                                            "create_default",
                                                            "get",
                                                            "insert",
                                                            "is_checked",
                                                            "is_enabled",
                                                            "items",
                                                            "new",
                                                            "popup",
                                                            "prepend",
                                                            "remove",
                                                            "remove_at",
                                                            "set_accelerator",
                                                            "set_as_app_menu",
                                                            "set_as_help_menu_for_nsapp",
                                                            "set_as_window_menu",
                                                            "set_as_windows_menu_for_nsapp",
                                                            "set_checked",
                                                            "set_enabled",
                                                            "set_icon",
                                                            "set_text",
                                                            "text"};
constexpr std::array<std::string_view, 22> kMenuDefaults = {"new",
                                                            "append",
                                                            "prepend",
                                                            "insert",
                                                            "remove",
                                                            "remove_at",
                                                            "items",
                                                            "get",
                                                            "popup",
                                                            "create_default",
                                                            "set_as_app_menu",
                                                            "set_as_window_menu",
                                                            "text",
                                                            "set_text",
                                                            "is_enabled",
                                                            "set_enabled",
                                                            "set_accelerator",
                                                            "set_as_windows_menu_for_nsapp",
                                                            "set_as_help_menu_for_nsapp",
                                                            "is_checked",
                                                            "set_checked",
                                                            "set_icon"};
constexpr access::Vocabulary kMenuVocabulary{"core:menu", kMenuCommands, kMenuDefaults};
namespace {

using nlohmann::json;
using Items = std::vector<std::shared_ptr<MenuItem>>;

// The group's state: the pages' menus live in the resource table; the windows' menu bars are
// kept here, so that a bar outlives the page that set it and follows changes to its items.
class Menus : public std::enable_shared_from_this<Menus> {
 public:
  Menus(ResourceTable& resources, ShellOps& shell, EventHub& events)
      : resources_(resources), shell_(shell), events_(events) {}

  // A new item from its description, with the items it holds; not yet the page's.
  std::shared_ptr<MenuItem> build(const Call& spec);
  // Makes the page hold every item of the tree that it does not hold yet.
  void hold(const Call& call, const std::shared_ptr<MenuItem>& item);
  std::shared_ptr<MenuItem> held(const Call& call, std::string_view name = "rid") {
    return held_resource<MenuItem>(resources_, call, name, "menu item");
  }
  std::shared_ptr<MenuItem> held_menu(const Call& call) {
    auto menu = held(call);
    if (!menu->holds_items()) {
      throw CommandError("item " + std::to_string(menu->rid) + " is a " +
                         std::string(menu_kind_name(menu->kind)) + " item, not a menu");
    }
    return menu;
  }
  // The items of argument "items": descriptions or ids of items the page holds.
  Items items_argument(const Call& call);
  void insert(const Call& call, size_t position);
  std::shared_ptr<MenuItem> create_default();

  // Throws CommandError when no window has the label.
  void require_window(const std::string& label);
  void set_window_menu(const std::string& label, std::shared_ptr<MenuItem> menu);
  // Shows the windows' menu bars again after an item changed.
  void refresh();
  MenuEntry entry(const MenuItem& menu);
  ShellOps& shell() { return shell_; }

 private:
  ResourceTable& resources_;
  ShellOps& shell_;
  EventHub& events_;
  std::map<std::string, std::shared_ptr<MenuItem>, std::less<>> window_menus_;
  uint64_t next_id_ = 1;
};

json describe(const MenuItem& item) {
  return {{"rid", item.rid}, {"id", item.id}, {"kind", menu_kind_name(item.kind)}};
}

std::shared_ptr<MenuItem> Menus::build(const Call& spec) {
  auto kind_name = spec.optional_string("kind").value_or("normal");
  auto kind = menu_kind(kind_name);
  if (!kind) throw CommandError("unknown menu item kind \"" + kind_name + "\"");
  auto item = std::make_shared<MenuItem>(*kind);
  auto only_for = [&](std::string_view argument, bool allowed) {
    if (!allowed && !spec.value(argument).is_null()) {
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

  item->id = spec.optional_string("id").value_or("item-" + std::to_string(next_id_++));
  if (*kind == MenuKind::predefined) {
    auto name = spec.string("action");
    auto action = menu_action(name);
    if (!action) throw CommandError("no standard menu item \"" + name + "\" on this platform");
    item->action = *action;
    item->text = menu_action_text(*action);
  }
  if (auto text = spec.optional_string("text")) item->text = *text;
  item->enabled = spec.optional_boolean("enabled").value_or(true);
  item->checked = spec.optional_boolean("checked").value_or(false);
  if (auto accelerator = spec.optional_string("accelerator")) {
    item->accelerator = value_or_throw(parse_accelerator(*accelerator));
  }
  if (!spec.value("icon").is_null()) {
    item->icon = held_resource<ImageResource>(resources_, spec, "icon", "image");
  }
  if (item->holds_items() && !spec.value("items").is_null()) {
    if (auto error = insert_items(item, 0, items_argument(spec))) {
      throw CommandError(error->description);
    }
  }
  return item;
}

Items Menus::items_argument(const Call& call) {
  const auto& list = call.value("items");
  if (!list.is_array()) {
    throw CommandError("argument \"items\" must be an array of item descriptions or ids");
  }
  Items items;
  for (const auto& entry : list) {
    if (entry.is_object()) {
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
  if (auto error = insert_items(menu, position, added)) throw CommandError(error->description);
  for (const auto& item : added)
    hold(call, item);
  refresh();
}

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
    auto self = weak.lock();
    if (self) choose_menu_item(item, self->events_);
  });
}

void Menus::require_window(const std::string& label) {
  if (!shell_.window_state(label)) throw CommandError("no window is labelled \"" + label + "\"");
}

void Menus::set_window_menu(const std::string& label, std::shared_ptr<MenuItem> menu) {
  require_window(label);
  if (auto error = shell_.set_window_menu(label, entry(*menu))) {
    throw CommandError(error->description);
  }
  window_menus_[label] = std::move(menu);
}

void Menus::refresh() {
  for (auto it = window_menus_.begin(); it != window_menus_.end();) {
    if (shell_.set_window_menu(it->first, entry(*it->second))) {
      it = window_menus_.erase(it);  // the window has gone
    } else {
      ++it;
    }
  }
}

std::optional<PhysicalPosition> position_argument(const Call& call) {
  const auto& at = call.value("at");
  if (at.is_null()) return std::nullopt;
  if (!at.is_object() || !at.contains("x") || !at.contains("y") || !at["x"].is_number_integer() ||
      !at["y"].is_number_integer()) {
    throw CommandError("argument \"at\" must be a position {\"x\": 10, \"y\": 20}");
  }
  return PhysicalPosition{at["x"].get<int32_t>(), at["y"].get<int32_t>()};
}

size_t position(const Call& call) {
  return static_cast<size_t>(std::min<uint64_t>(call.id("position"), SIZE_MAX));
}

}  // namespace

std::unique_ptr<Plugin> make_menu_group(ResourceTable& resources, ShellOps& shell,
                                        EventHub& events) {
  auto menus = std::make_shared<Menus>(resources, shell, events);
  // Commands on one item: they change it, then show the windows' menu bars again.
  auto change = [menus](std::function<void(const Call&, MenuItem&)> apply) {
    return [menus, apply](const Call& call) -> json {
      auto item = menus->held(call);
      apply(call, *item);
      menus->refresh();
      return json();
    };
  };
  auto not_here = [](const Call&) -> json {
    throw CommandError("not supported on this platform: it names a menu of another desktop");
  };
  CommandGroup::Commands commands{
      {"new",
       [menus](const Call& call) {
         auto item = menus->build(call);
         menus->hold(call, item);
         return json{{"rid", item->rid}, {"id", item->id}};
       }},
      {"create_default",
       [menus](const Call& call) {
         auto menu = menus->create_default();
         menus->hold(call, menu);
         return json{{"rid", menu->rid}, {"id", menu->id}};
       }},
      {"append",
       [menus](const Call& call) {
         menus->insert(call, menus->held_menu(call)->items.size());
         return json();
       }},
      {"prepend",
       [menus](const Call& call) {
         menus->insert(call, 0);
         return json();
       }},
      {"insert",
       [menus](const Call& call) {
         menus->insert(call, position(call));
         return json();
       }},
      {"remove",
       [menus](const Call& call) {
         auto menu = menus->held_menu(call);
         auto item = menus->held(call, "item");
         auto found = std::ranges::find(menu->items, item);
         if (found == menu->items.end()) {
           throw CommandError("item " + std::to_string(item->rid) + " is not in menu " +
                              std::to_string(menu->rid));
         }
         remove_item(*menu, static_cast<size_t>(found - menu->items.begin()));
         menus->refresh();
         return json();
       }},
      {"remove_at",
       [menus](const Call& call) {
         auto menu = menus->held_menu(call);
         auto at = position(call);
         if (at >= menu->items.size()) {
           throw CommandError("position " + std::to_string(at) + " is past the end of a menu of " +
                              std::to_string(menu->items.size()) + " items");
         }
         auto removed = remove_item(*menu, at);
         menus->refresh();
         return describe(*removed);
       }},
      {"items",
       [menus](const Call& call) {
         json items = json::array();
         for (const auto& item : menus->held_menu(call)->items)
           items.push_back(describe(*item));
         return items;
       }},
      {"get",
       [menus](const Call& call) {
         auto found = menus->held_menu(call)->find(call.string("id"));
         return found ? describe(*found) : json();
       }},
      {"popup",
       [menus](const Call& call) {
         auto menu = menus->held_menu(call);
         auto at = position_argument(call);
         auto label = call.optional_string("window").value_or(std::string(call.window_label()));
         menus->require_window(label);
         if (auto error = menus->shell().popup_menu(label, menus->entry(*menu), at)) {
           throw CommandError(error->description);
         }
         return json();
       }},
      {"set_as_window_menu",
       [menus](const Call& call) {
         auto menu = menus->held_menu(call);
         menus->set_window_menu(
             call.optional_string("window").value_or(std::string(call.window_label())), menu);
         return json();
       }},
      // No desktop menu of the application's own here: the bar of every window stands in.
      {"set_as_app_menu",
       [menus](const Call& call) {
         auto menu = menus->held_menu(call);
         for (const auto& label : menus->shell().window_labels())
           menus->set_window_menu(label, menu);
         return json();
       }},
      {"set_as_windows_menu_for_nsapp", not_here},
      {"set_as_help_menu_for_nsapp", not_here},
      {"text", [menus](const Call& call) -> json { return menus->held(call)->text; }},
      {"set_text", change([](const Call& call, MenuItem& item) {
         if (item.kind == MenuKind::separator) throw CommandError("a separator has no text");
         item.text = call.string("text");
       })},
      {"is_enabled", [menus](const Call& call) -> json { return menus->held(call)->enabled; }},
      {"set_enabled",
       change([](const Call& call, MenuItem& item) { item.enabled = call.boolean("enabled"); })},
      {"is_checked",
       [menus](const Call& call) -> json {
         auto item = menus->held(call);
         if (item->kind != MenuKind::check) throw CommandError("only a check item is checked");
         return item->checked;
       }},
      {"set_checked", change([](const Call& call, MenuItem& item) {
         if (item.kind != MenuKind::check) throw CommandError("only a check item is checked");
         item.checked = call.boolean("checked");
       })},
      {"set_accelerator", change([](const Call& call, MenuItem& item) {
         auto text = call.optional_string("accelerator");
         if (text && (item.kind == MenuKind::separator || item.holds_items())) {
           throw CommandError("a " + std::string(menu_kind_name(item.kind)) +
                              " item has no accelerator");
         }
         item.accelerator.reset();
         if (text) item.accelerator = value_or_throw(parse_accelerator(*text));
       })},
      {"set_icon", change([&resources](const Call& call, MenuItem& item) {
         if (item.kind != MenuKind::icon) throw CommandError("only an icon item has an icon");
         item.icon = call.value("icon").is_null()
                         ? nullptr
                         : held_resource<ImageResource>(resources, call, "icon", "image");
       })},
  };
  return std::make_unique<CommandGroup>(kMenuVocabulary, std::move(commands));
}

}  // namespace keel::menus
