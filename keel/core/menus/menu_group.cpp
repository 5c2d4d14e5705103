/*
 * Builds the command group for menus. Each handler finds the menu or item the call names through
 * one shared Menus object, checks what the command needs, changes the item or answers from it, and
 * refreshes the menu bars after a change. Setters of a single item go through the change helper,
 * which supplies the lookup and the refresh, so their lambdas only check and assign. Handlers
 * refuse a request by throwing CommandError, in most cases before they touch anything. The
 * resource table must outlive the group, because set_icon keeps a reference to it.
 */
#include "menus/menu_group.hpp"

#include <array>
#include <tuple>

#include "backend/unsupported.hpp"
#include "groups/held_change.hpp"
#include "groups/held_resource.hpp"
#include "menus/accelerator.hpp"
#include "menus/menus.hpp"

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
// The same 22 names as above in another order: the default set leaves no command out.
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

// The short form in which items, get and remove_at answer an item; its text and state are asked
// for with commands of their own.
json describe(const MenuItem& item) {
  return {{"rid", item.rid}, {"id", item.id}, {"kind", menu_kind_name(item.kind)}};
}

std::optional<PhysicalPosition> position_argument(const Call& call) {
  const auto& at = call.value("at");
  // Null means the page chose no position, and popup passes that on as an empty optional.
  if (at.is_null()) return std::nullopt;
  // The order matters: contains runs before at["x"], because operator[] on a const JSON object is
  // undefined for a missing key. Fractions such as 10.5 are refused, not rounded.
  if (!at.is_object() || !at.contains("x") || !at.contains("y") || !at["x"].is_number_integer() ||
      !at["y"].is_number_integer()) {
    throw CommandError("argument \"at\" must be a position {\"x\": 10, \"y\": 20}");
  }
  return PhysicalPosition{at["x"].get<int32_t>(), at["y"].get<int32_t>()};
}

size_t position(const Call& call) {
  // Clamped, not cast: where size_t has 32 bits, 4294967296 would become 0 and name the first
  // item. Clamped, it lies past the end of the menu and is refused.
  return static_cast<size_t>(std::min<uint64_t>(call.id("position"), SIZE_MAX));
}

}  // namespace

std::unique_ptr<Plugin> make_menu_group(ResourceTable& resources, ShellOps& shell,
                                        EventHub& events) {
  // The handlers share ownership, so this object lives for as long as any of them does.
  auto menus = std::make_shared<Menus>(resources, shell, events);
  // Commands on one item: they change it, then show the windows' menu bars again.
  auto change = [menus](std::function<void(const Call&, MenuItem&)> apply) {
    return groups::change_and_show<MenuItem>(
        [menus](const Call& call) { return menus->held(call); },
        [](MenuItem& item) {
          // The five fields that the setters using change write, one each: text, enabled, checked,
          // accelerator and icon. std::tie gives references into the item, not copies.
          return std::tie(item.text, item.enabled, item.checked, item.accelerator, item.icon);
        },
        std::move(apply), [menus](MenuItem&) { menus->refresh(); });
  };
  // Stands in for the two commands that have no meaning here. They keep their place in the
  // vocabulary, so a page that calls one hears why it fails.
  auto not_here = [](const Call&) -> json {
    throw CommandError(unsupported("it names a menu of another desktop").description);
  };
  CommandGroup::Commands commands{
      {"new",
       [menus](const Call& call) {
         auto item = menus->build(call);
         // Held before the reply is built, since an item has its resource id only once a page
         // holds it.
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
         // The current count is the position just past the last item, which insert_items accepts
         // as the end.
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
         // A position equal to the item count is allowed and appends; remove_at, which needs an
         // existing item, refuses the same number.
         menus->insert(call, position(call));
         return json();
       }},
      {"remove",
       [menus](const Call& call) {
         auto menu = menus->held_menu(call);
         auto item = menus->held(call, "item");
         // Compares pointers, so an item with an equal id does not match. If the item sits in the
         // menu more than once, only its first place is given up.
         auto found = std::ranges::find(menu->items, item);
         if (found == menu->items.end()) {
           throw CommandError("item " + std::to_string(item->rid) + " is not in menu " +
                              std::to_string(menu->rid));
         }
         // The search succeeded, so the position exists, as remove_item requires.
         remove_item(*menu, static_cast<size_t>(found - menu->items.begin()));
         menus->refresh();
         return json();
       }},
      {"remove_at",
       [menus](const Call& call) {
         auto menu = menus->held_menu(call);
         auto at = position(call);
         // remove_item indexes without a check of its own, so this test must come first. A menu of
         // 3 items accepts 0, 1 and 2; an empty menu accepts nothing.
         if (at >= menu->items.size()) {
           throw CommandError("position " + std::to_string(at) + " is past the end of a menu of " +
                              std::to_string(menu->items.size()) + " items");
         }
         // This pointer keeps the item alive for the reply, even if the menu was the last to hold
         // it.
         auto removed = remove_item(*menu, at);
         menus->refresh();
         return describe(*removed);
       }},
      {"items",
       [menus](const Call& call) {
         // Lists one level only: a submenu appears as a single item, and its contents need a call
         // with its own id. An empty menu answers [], not null.
         json items = json::array();
         for (const auto& item : menus->held_menu(call)->items)
           items.push_back(describe(*item));
         return items;
       }},
      {"get",
       [menus](const Call& call) {
         // Unlike items, this searches at any depth. It answers null when no item has the id, so a
         // missing item is not an error.
         auto found = menus->held_menu(call)->find(call.string("id"));
         return found ? describe(*found) : json();
       }},
      {"popup",
       [menus](const Call& call) {
         auto menu = menus->held_menu(call);
         auto at = position_argument(call);
         // Without a "window" argument the menu opens in the window the call came from.
         auto label = call.optional_string("window").value_or(std::string(call.window_label()));
         menus->require_window(label);
         // The shell reports failure as a value; it is thrown here so that the page's call fails
         // with the shell's words.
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
         // Goes through the windows that exist at the time of the call, and all of them get the
         // same menu, not copies of it.
         for (const auto& label : menus->shell().window_labels())
           menus->set_window_menu(label, menu);
         return json();
       }},
      {"set_as_windows_menu_for_nsapp", not_here},
      {"set_as_help_menu_for_nsapp", not_here},
      {"text", [menus](const Call& call) -> json { return menus->held(call)->text; }},
      {"set_text", change([](const Call& call, MenuItem& item) {
         // Thrown before the assignment, so a refused call leaves the item's text alone.
         if (item.kind == MenuKind::separator) throw CommandError("a separator has no text");
         item.text = call.string("text");
       })},
      {"is_enabled", [menus](const Call& call) -> json { return menus->held(call)->enabled; }},
      {"set_enabled",
       change([](const Call& call, MenuItem& item) { item.enabled = call.boolean("enabled"); })},
      {"is_checked",
       [menus](const Call& call) -> json {
         auto item = menus->held(call);
         // An error rather than false, because `checked` has a value in items of every kind but a
         // meaning only in check items.
         if (item->kind != MenuKind::check) throw CommandError("only a check item is checked");
         return item->checked;
       }},
      {"set_checked", change([](const Call& call, MenuItem& item) {
         if (item.kind != MenuKind::check) throw CommandError("only a check item is checked");
         // Sets the state outright, where a choice by the user turns it over in choose_menu_item.
         // No menu event is sent from here.
         item.checked = call.boolean("checked");
       })},
      {"set_accelerator", change([](const Call& call, MenuItem& item) {
         auto text = call.optional_string("accelerator");
         // Only a given accelerator is refused for separators and menus; a call without one, which
         // clears, is accepted for any kind.
         if (text && (item.kind == MenuKind::separator || item.holds_items())) {
           throw CommandError("a " + std::string(menu_kind_name(item.kind)) +
                              " item has no accelerator");
         }
         item.accelerator.reset();
         // "ctrl+s" is stored as the control flag with the key "S"; without a text the item ends
         // up with no accelerator.
         if (text) item.accelerator = value_or_throw(parse_accelerator(*text));
       })},
      {"set_icon", change([&resources](const Call& call, MenuItem& item) {
         if (item.kind != MenuKind::icon) throw CommandError("only an icon item has an icon");
         // Null takes the icon away. Otherwise the item shares the image, so its pixels stay in
         // memory and in the image budget even after the page closes the image's id.
         item.icon = call.value("icon").is_null()
                         ? nullptr
                         : held_resource<ImageResource>(resources, call, "icon", "image");
       })},
  };
  // The map above has a handler for each name in kMenuCommands; a command added to one must be
  // added to the other.
  return std::make_unique<CommandGroup>(kMenuVocabulary, std::move(commands));
}

}  // namespace keel::menus
