/*
 * Drives the menu commands as a page does, by name with JSON arguments, and checks both the JSON
 * that comes back and what reaches a recording shell. Menus and items live in one resource table
 * and are named by the rid a command returned, so a test builds its menus first and passes those
 * ids on. Choosing an item is played by calling the activate function in the shell's copy of the
 * menu; the event then goes through the hub into a list that the test reads.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "../groups/group_calls.hpp"
#include "../groups/no_shell.hpp"
#include "groups/groups.hpp"
#include "images/image.hpp"
#include "images/image_group.hpp"
#include "menus/menu.hpp"
#include "menus/menu_group.hpp"

namespace {

using keel::MenuEntry;
using nlohmann::json;

// One window, "main", that records its menu bar and the menus popped up in it.
class MenuShell final : public NoShell {
 public:
  // "main" is the one label with a state, so a command that names "other" has no window to act on.
  std::optional<keel::WindowState> window_state(std::string_view label) const override {
    if (label != "main") return std::nullopt;
    return keel::WindowState{};
  }
  std::vector<std::string> window_labels() const override { return {"main"}; }
  std::optional<keel::Error> set_window_menu(std::string_view label,
                                             const MenuEntry& menu) override {
    // Assigning over the old copy replaces its items, so a pointer into them may dangle once a
    // command sets the bar again. Look the entry up anew after such a call.
    bars[std::string(label)] = menu;
    return std::nullopt;
  }
  std::optional<keel::Error> popup_menu(std::string_view, const MenuEntry& menu,
                                        std::optional<keel::PhysicalPosition> at) override {
    // Each popup is kept as a copy, so its entries and their activate functions outlast a later
    // change to the menu it came from.
    popups.push_back({menu, at});
    return std::nullopt;
  }

  std::map<std::string, MenuEntry> bars;
  std::vector<std::pair<MenuEntry, std::optional<keel::PhysicalPosition>>> popups;
};

// The entry with that id at any depth.
const MenuEntry* find(const MenuEntry& menu, const std::string& id) {
  // The root is tested before its children and each child's subtree before the next child, so the
  // first match from the top wins. The pointer leads into the tree passed in and is good only
  // while that tree stays unchanged.
  if (menu.id == id) return &menu;
  for (const auto& item : menu.items) {
    if (const auto* found = find(item, id)) return found;
  }
  return nullptr;
}

// The order of the members matters: the groups are built with the table, the shell and the hub,
// and the hub's callback writes to the list of heard messages, so these are declared first and
// destroyed last.
class MenuGroup : public ::testing::Test {
 protected:
  // Runs after the members are built. Callback 9 is the number that must come back with each menu
  // event sent to "main".
  MenuGroup() { events.listen("keel:menu", "main", local_frame(), 9); }

  json ok(std::string_view command, const json& args) {
    return value_of(call(*menus, command, args));
  }
  std::string error(std::string_view command, const json& args) {
    return error_of(call(*menus, command, args));
  }
  // A menu "File" > "Save" (Ctrl+S), "Autosave" (checked), a separator, and "Quit".
  json file_menu() {
    // "save" names no kind and so becomes a normal item; the separator and the quit item name no
    // id. The tests below count on this order: save 0, autosave 1, separator 2, quit 3.
    return ok(
        "new",
        {{"kind", "menu"},
         {"id", "main-menu"},
         {"items",
          {{{"kind", "submenu"},
            {"id", "file"},
            {"text", "File"},
            {"items",
             {{{"id", "save"}, {"text", "Save"}, {"accelerator", "Ctrl+S"}},
              {{"kind", "check"}, {"id", "autosave"}, {"text", "Autosave"}, {"checked", true}},
              {{"kind", "separator"}},
              {{"kind", "predefined"}, {"action", "quit"}}}}}}}});
  }

  MenuShell shell;
  std::vector<json> heard;
  // Stands in for delivery to the page: it notes the callback and the message, and reports success
  // by returning true.
  keel::groups::EventHub events{[this](auto, uint64_t callback, const json& message) {
    heard.push_back({{"callback", callback}, {"message", message}});
    return true;
  }};
  // One table serves all three groups, so an image's id can be handed to a menu command, the
  // closer can close a menu item, and ids come from a single sequence.
  keel::groups::ResourceTable resources;
  std::unique_ptr<keel::Plugin> menus = keel::menus::make_menu_group(resources, shell, events);
  std::unique_ptr<keel::Plugin> images = keel::images::make_image_group(resources, shell);
  std::unique_ptr<keel::Plugin> closer = keel::groups::make_resources_group(resources);
};

TEST_F(MenuGroup, ANewMenuHoldsItsItemsWhichThePageHoldsToo) {
  auto menu = file_menu();
  ASSERT_EQ(menu["id"], "main-menu") << menu;
  auto rid = menu["rid"];
  // The top level holds the submenu alone; its own items need a second call with the submenu's
  // rid.
  auto top = ok("items", {{"rid", rid}});
  ASSERT_EQ(top.size(), 1u) << top;
  EXPECT_EQ(top[0]["id"], "file");
  EXPECT_EQ(top[0]["kind"], "submenu");
  auto file = ok("items", {{"rid", top[0]["rid"]}});
  std::vector<std::string> kinds;
  for (const auto& item : file)
    kinds.push_back(item["kind"]);
  EXPECT_EQ(kinds, (std::vector<std::string>{"normal", "check", "separator", "predefined"}));
  // Found at any depth, by id; a standard item has its own text.
  auto save = ok("get", {{"rid", rid}, {"id", "save"}});
  // The whole description is equal, rid included, so looking an item up by id gives the resource
  // already held and not a second one.
  EXPECT_EQ(save, file[0]);
  EXPECT_EQ(ok("text", {{"rid", save["rid"]}}), "Save");
  EXPECT_EQ(ok("text", {{"rid", file[3]["rid"]}}), "Quit");
  EXPECT_EQ(ok("is_checked", {{"rid", file[1]["rid"]}}), true);
  // An id that matches nothing gives null, not an error.
  EXPECT_EQ(ok("get", {{"rid", rid}, {"id", "nothing"}}), json());
  // Items without an id get one of their own.
  EXPECT_TRUE(file[2]["id"].get<std::string>().starts_with("item-")) << file[2];

  // The rid is valid, but the call comes from another frame, which the ACL does not let use the
  // command.
  EXPECT_EQ(error_of(call(*menus, "items", json{{"rid", rid}}, local_frame("other"))),
            "Command plugin:menu|items not allowed by ACL");
  EXPECT_EQ(error("items", {{"rid", save["rid"]}}),
            "plugin:menu|items: item " + save["rid"].dump() + " is a normal item, not a menu");
}

TEST_F(MenuGroup, BadDescriptionsAreRefusedAndLeaveNothingBehind) {
  // The image shares the menus' table. The last row below passes its id as an item, to show that a
  // resource of the wrong type is answered like an id that is not held.
  auto image =
      value_of(call(*images, "new", json{{"width", 1}, {"height", 1}, {"rgba", {0, 0, 0, 255}}}));
  struct Case {
    json args;
    std::string error;
  };
  // The rows go from an unknown kind, through arguments a kind does not take, to bad values.
  // Errors from parse_accelerator keep their own wording behind the command's prefix.
  for (const auto& [args, expected] : std::vector<Case>{
           {{{"kind", "window"}}, "unknown menu item kind \"window\""},
           {{{"kind", "normal"}, {"checked", true}}, "a normal item takes no argument \"checked\""},
           {{{"kind", "normal"}, {"items", json::array()}},
            "a normal item takes no argument \"items\""},
           {{{"kind", "separator"}, {"text", "-"}}, "a separator item takes no argument \"text\""},
           {{{"kind", "submenu"}, {"accelerator", "Ctrl+S"}},
            "a submenu item takes no argument \"accelerator\""},
           {{{"kind", "predefined"}}, "missing argument \"action\""},
           {{{"kind", "predefined"}, {"action", "services"}},
            "no standard menu item \"services\" on this platform"},
           {{{"text", "Save"}, {"accelerator", "Ctrl+Hyper+S"}},
            "invalid accelerator \"Ctrl+Hyper+S\": unknown modifier \"Hyper\""},
           {{{"kind", "icon"}, {"icon", 4242}}, "this page holds no image with id 4242"},
           {{{"kind", "menu"}, {"items", "Save"}},
            "argument \"items\" must be an array of item descriptions or ids"},
           // The nested bad item fails the whole menu, the good items before it included.
           {{{"kind", "menu"},
             {"items", {{{"text", "Open"}}, {{"kind", "check"}, {"enabled", 1}}}}},
            "argument \"enabled\" must be true or false"},
           {{{"kind", "menu"}, {"items", {image}}},
            "this page holds no menu item with id " + image.dump()},
       }) {
    EXPECT_EQ(error("new", args), "plugin:menu|new: " + expected) << args;
  }
  // Only the image is held: the next id would be the image's + 1.
  auto next = ok("new", {{"text", "Open"}});
  // Had a refused row kept an item, "Open" in the nested one for instance, it would have used up
  // an id and this one would be higher.
  EXPECT_EQ(next["rid"], image.get<uint64_t>() + 1);
}

TEST_F(MenuGroup, ItemsGoInAndOutByPosition) {
  auto menu = ok("new", {{"kind", "menu"}})["rid"];
  auto a = ok("new", {{"id", "a"}, {"text", "A"}})["rid"];
  // A list of items may mix the id of an item already held with the description of one to be made
  // on the spot.
  EXPECT_EQ(ok("append", {{"rid", menu}, {"items", {a, {{"id", "c"}}}}}), json());
  EXPECT_EQ(ok("prepend", {{"rid", menu}, {"items", {{{"id", "first"}}}}}), json());
  // Positions count from 0 and the new item lands before the one there: first, a, c with "b" put
  // in at 2 gives first, a, b, c.
  EXPECT_EQ(ok("insert", {{"rid", menu}, {"position", 2}, {"items", {{{"id", "b"}}}}}), json());
  auto ids = [&] {
    std::vector<std::string> out;
    for (const auto& item : ok("items", {{"rid", menu}}))
      out.push_back(item["id"]);
    return out;
  };
  EXPECT_EQ(ids(), (std::vector<std::string>{"first", "a", "b", "c"}));
  EXPECT_EQ(error("insert", {{"rid", menu}, {"position", 5}, {"items", {{{"id", "x"}}}}}),
            "plugin:menu|insert: position 5 is past the end of a menu of 4 items");
  EXPECT_EQ(ok("remove", {{"rid", menu}, {"item", a}}), json());
  // Removing takes the item out of the menu but does not close its id, so the second try complains
  // about membership and not about an unknown item.
  EXPECT_EQ(error("remove", {{"rid", menu}, {"item", a}}),
            "plugin:menu|remove: item " + a.dump() + " is not in menu " + menu.dump());
  // Gives back the removed item's description, so the page can still reach it by rid. With "a"
  // gone, first, b, c becomes b, c.
  EXPECT_EQ(ok("remove_at", {{"rid", menu}, {"position", 0}})["id"], "first");
  // Two items have positions 0 and 1, so for removal the count itself is already past the end.
  EXPECT_EQ(error("remove_at", {{"rid", menu}, {"position", 2}}),
            "plugin:menu|remove_at: position 2 is past the end of a menu of 2 items");
  EXPECT_EQ(ids(), (std::vector<std::string>{"b", "c"}));
}

TEST_F(MenuGroup, AMenuNeverEndsUpInsideItself) {
  auto menu = ok("new", {{"kind", "menu"}})["rid"];
  auto outer = ok("new", {{"kind", "submenu"}, {"text", "Outer"}})["rid"];
  auto inner = ok("new", {{"kind", "submenu"}, {"text", "Inner"}})["rid"];
  EXPECT_EQ(ok("append", {{"rid", outer}, {"items", {inner}}}), json());
  // Outer already holds inner, so this would close a loop, and a walk down the items, such as
  // find, would have no end. The check has to look below the item being added, not just compare
  // the two ids.
  EXPECT_EQ(error("append", {{"rid", inner}, {"items", {outer}}}),
            "plugin:menu|append: a menu cannot go inside itself");
  EXPECT_EQ(error("append", {{"rid", outer}, {"items", {outer}}}),
            "plugin:menu|append: a menu cannot go inside itself");
  // Kind "menu" is for the top only; a submenu is what nests.
  EXPECT_EQ(error("append", {{"rid", outer}, {"items", {menu}}}),
            "plugin:menu|append: a menu cannot go inside another: make it a submenu");
  // The refused append changed nothing: inner is still empty.
  EXPECT_EQ(ok("items", {{"rid", inner}}), json::array());
}

// Built from either end, a chain of submenus stops at 16 levels.
TEST_F(MenuGroup, MenusNestOnlySoDeep) {
  auto submenu = [&] { return ok("new", {{"kind", "submenu"}, {"text", "S"}})["rid"]; };
  auto top = ok("new", {{"kind", "menu"}})["rid"];
  auto deepest = top;
  // The top menu counts as level 0, so the loop hangs 16 submenus below it, one inside the other,
  // and ends with deepest at level 16.
  for (size_t level = 1; level <= keel::menus::kMenuDepth; ++level) {
    auto next = submenu();
    ASSERT_EQ(ok("append", {{"rid", deepest}, {"items", {next}}}), json()) << level;
    deepest = next;
  }
  // Even a plain item counts as a level: inside the submenu at level 16 it would be at 17.
  EXPECT_EQ(error("append", {{"rid", deepest}, {"items", {{{"text", "one too deep"}}}}}),
            "plugin:menu|append: menus nest at most 16 levels deep");

  // From below: a chain of 16 goes into no menu; once out of the top one, it goes again.
  auto chain = ok("items", {{"rid", top}})[0]["rid"];
  auto other = ok("new", {{"kind", "menu"}})["rid"];
  auto holder = submenu();
  EXPECT_EQ(ok("append", {{"rid", other}, {"items", {holder}}}), json());
  // The holder is at level 1 of the other menu, so the chain would start at 2 and its last submenu
  // would reach 17. The limit thus depends on what is above the menu as well as on the height of
  // what goes in.
  EXPECT_EQ(error("append", {{"rid", holder}, {"items", {chain}}}),
            "plugin:menu|append: menus nest at most 16 levels deep");
  // Outside the other menu the holder is a top itself, and the chain below it fills levels 1 to 16
  // exactly.
  EXPECT_EQ(ok("remove_at", {{"rid", other}, {"position", 0}})["rid"], holder);
  EXPECT_EQ(ok("append", {{"rid", holder}, {"items", {chain}}}), json());
}

TEST_F(MenuGroup, ChoosingAnItemOfTheWindowsBarTellsThePagesListeners) {
  auto menu = file_menu()["rid"];
  EXPECT_EQ(ok("set_as_window_menu", {{"rid", menu}}), json());
  // No window was named, and the bar went to "main".
  ASSERT_TRUE(shell.bars.contains("main"));
  const MenuEntry& bar = shell.bars["main"];
  ASSERT_EQ(bar.items.size(), 1u);
  EXPECT_EQ(bar.items[0].text, "File");
  const auto* save = find(bar, "save");
  // Both are asserted because the test goes on to read the entry and call its function, which
  // would be fatal with a null pointer and would throw with an empty function.
  ASSERT_TRUE(save && save->activate);
  EXPECT_EQ(save->accelerator, (keel::Accelerator{true, false, false, false, "S"}));
  // Plays the desktop reporting a choice: one call must give one message, carrying only the item's
  // id.
  save->activate();
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0]["callback"], 9);
  EXPECT_EQ(heard[0]["message"]["event"], "keel:menu");
  EXPECT_EQ(heard[0]["message"]["payload"], json({{"id", "save"}}));

  // A check item turns over when chosen; a standard item is the desktop's own.
  find(bar, "autosave")->activate();
  auto autosave = ok("get", {{"rid", menu}, {"id", "autosave"}})["rid"];
  // It was made checked, so one choice leaves it unchecked, and the page reads the new state from
  // the same item.
  EXPECT_EQ(ok("is_checked", {{"rid", autosave}}), false);
  const auto& quit = bar.items[0].items[3];
  EXPECT_EQ(quit.kind, MenuEntry::Kind::action);
  EXPECT_EQ(quit.action, keel::MenuAction::quit);
  // The shell gets the action to carry out and no function to call, so choosing it sends no event
  // from here.
  EXPECT_FALSE(quit.activate);

  // A change to an item shows on the bar at once.
  EXPECT_EQ(ok("set_text", {{"rid", autosave}, {"text", "Save by itself"}}), json());
  // Found again from the map, since the change gave the shell a new copy of the bar.
  EXPECT_EQ(find(shell.bars["main"], "autosave")->text, "Save by itself");
  EXPECT_EQ(ok("set_enabled", {{"rid", autosave}, {"enabled", false}}), json());
  EXPECT_FALSE(find(shell.bars["main"], "autosave")->enabled);
  EXPECT_EQ(error("set_as_window_menu", {{"rid", menu}, {"window", "other"}}),
            "plugin:menu|set_as_window_menu: no window is labelled \"other\"");
}

TEST_F(MenuGroup, APopupGoesToTheWindowAndAClosedItemStaysQuiet) {
  auto menu = ok("new", {{"kind", "menu"}, {"items", {{{"id", "open"}, {"text", "Open"}}}}})["rid"];
  // A position may be negative, but 1.5 below is refused: coordinates are whole numbers.
  EXPECT_EQ(ok("popup", {{"rid", menu}, {"at", {{"x", 10}, {"y", -4}}}}), json());
  ASSERT_EQ(shell.popups.size(), 1u);
  ASSERT_TRUE(shell.popups[0].second);
  EXPECT_EQ(shell.popups[0].second->x, 10);
  EXPECT_EQ(shell.popups[0].second->y, -4);
  EXPECT_EQ(error("popup", {{"rid", menu}, {"at", {{"x", 1.5}, {"y", 0}}}}),
            "plugin:menu|popup: argument \"at\" must be a position {\"x\": 10, \"y\": 20}");

  // The page closes the menu and its item while the popup still shows.
  auto open = ok("get", {{"rid", menu}, {"id", "open"}})["rid"];
  // Taking the item out of the menu and then closing its id leaves neither the menu nor the page
  // holding it, while the shell's copy still has its activate function.
  ok("remove_at", {{"rid", menu}, {"position", 0}});
  value_of(call(*closer, "close", json{{"rid", open}}));
  // Calling the function after the item is closed must neither crash nor send an event.
  shell.popups[0].first.items[0].activate();
  EXPECT_TRUE(heard.empty());
}

TEST_F(MenuGroup, ItemsTakeOnlyWhatTheirKindHas) {
  auto items = ok("items", {{"rid", file_menu()["rid"]}});
  auto file = ok("items", {{"rid", items[0]["rid"]}});
  auto save = file[0]["rid"], separator = file[2]["rid"];
  EXPECT_EQ(error("is_checked", {{"rid", save}}),
            "plugin:menu|is_checked: only a check item is checked");
  EXPECT_EQ(error("set_text", {{"rid", separator}, {"text", "-"}}),
            "plugin:menu|set_text: a separator has no text");
  // No image was made in this test, yet the error speaks of the item's kind: that is checked
  // before the icon's id.
  EXPECT_EQ(error("set_icon", {{"rid", save}, {"icon", 1}}),
            "plugin:menu|set_icon: only an icon item has an icon");
  // Null is accepted where a text is expected, so an item can go without an accelerator.
  EXPECT_EQ(ok("set_accelerator", {{"rid", save}, {"accelerator", nullptr}}), json());
  EXPECT_EQ(error("set_accelerator", {{"rid", save}, {"accelerator", "Ctrl+"}}),
            "plugin:menu|set_accelerator: invalid accelerator \"Ctrl+\": no key");
  for (auto command : {"set_as_windows_menu_for_nsapp", "set_as_help_menu_for_nsapp"}) {
    EXPECT_EQ(error(command, {{"rid", items[0]["rid"]}}),
              "plugin:menu|" + std::string(command) +
                  ": not supported on this platform: it names a menu of another desktop");
  }
}

TEST_F(MenuGroup, TheDefaultMenuHoldsTheStandardItems) {
  auto menu = ok("create_default", json::object())["rid"];
  std::vector<std::string> top;
  // Descriptions are asked for their text one by one through the "text" command.
  for (const auto& item : ok("items", {{"rid", menu}}))
    top.push_back(ok("text", {{"rid", item["rid"]}}));
  EXPECT_EQ(top, (std::vector<std::string>{"File", "Edit", "View", "Window"}));
  EXPECT_EQ(ok("set_as_app_menu", {{"rid", menu}}), json());
  // Setting the app menu here puts it on the window's own bar.
  EXPECT_EQ(shell.bars["main"].items.size(), 4u);
  // Indexes count from 0: the second menu, Edit, has copy as its fifth entry.
  EXPECT_EQ(shell.bars["main"].items[1].items[4].action, keel::MenuAction::copy);
}

}  // namespace
