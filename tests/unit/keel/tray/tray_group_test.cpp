/*
 * Drives the tray commands as a page would, from JSON arguments down to a fake desktop and back.
 * The fixture wires the tray, menu, image and resource groups to one resource table, so a tray
 * icon can refer to images and menus by the ids those groups hand out. What the desktop would
 * display is read from the fake shell's map, and what the page would be told is read from the
 * recorded event messages. Tests act as the desktop by calling the click and menu callbacks stored
 * in the shown entry.
 */
#include <gtest/gtest.h>

#include <map>

#include "../groups/group_calls.hpp"
#include "../groups/no_shell.hpp"
#include "groups/groups.hpp"
#include "images/image_group.hpp"
#include "menus/menu_group.hpp"
#include "tray/tray_group.hpp"

namespace {

using keel::TrayButton;
using keel::TrayEntry;
using nlohmann::json;

// A notification area that records the icons it shows, or refuses them when told to.
class TrayShell final : public NoShell {
 public:
  std::optional<keel::Error> show_tray(const TrayEntry& tray) override {
    // A refusal returns before the map is touched, so an icon shown earlier keeps its last
    // accepted look.
    if (refuse) return keel::Error{"no notification area here"};
    // The whole entry is replaced on each show, so anything left out of a later one would be lost
    // here too.
    shown[tray.id] = tray;
    return std::nullopt;
  }
  // Erasing an id that is not shown does nothing, and the refuse flag has no say in hiding.
  void hide_tray(std::string_view id) override { shown.erase(std::string(id)); }

  bool refuse = false;
  std::map<std::string, TrayEntry> shown;
};

class TrayGroup : public ::testing::Test {
 protected:
  TrayGroup() {
    // The two callback numbers differ so that a recorded message tells which listener it went to:
    // 7 for tray events, 8 for menu choices.
    events.listen("keel:tray", "main", local_frame(), 7);
    events.listen("keel:menu", "main", local_frame(), 8);
  }

  // Runs a tray command that should succeed and gives its value. Commands with nothing to return
  // give a JSON null, which the tests compare with json().
  json ok(std::string_view command, const json& args) {
    return value_of(call(*trays, command, args));
  }
  std::string error(std::string_view command, const json& args) {
    return error_of(call(*trays, command, args));
  }
  // Makes a one-pixel opaque image; the red value lets a test recognise it again in the shown
  // icon.
  json image(uint8_t red) {
    return value_of(
        call(*images, "new", json{{"width", 1}, {"height", 1}, {"rgba", {red, 0, 0, 255}}}));
  }
  json menu() {
    return value_of(
        call(*menus, "new",
             json{{"kind", "menu"}, {"items", {{{"id", "open"}, {"text", "Open"}}}}}))["rid"];
  }

  // Order matters from here down: the groups are built with references to the shell, the table and
  // the event hub, so those are declared first. Members are destroyed in reverse, so the groups go
  // before what they refer to.
  TrayShell shell;
  std::vector<json> heard;
  // Stands in for delivery to a page: it keeps the callback number with the message and returns
  // true.
  keel::groups::EventHub events{[this](auto, uint64_t callback, const json& message) {
    heard.push_back({{"callback", callback}, {"message", message}});
    return true;
  }};
  keel::groups::ResourceTable resources;
  std::unique_ptr<keel::Plugin> trays = keel::tray::make_tray_group(resources, shell, events);
  std::unique_ptr<keel::Plugin> menus = keel::menus::make_menu_group(resources, shell, events);
  std::unique_ptr<keel::Plugin> images = keel::images::make_image_group(resources, shell);
  std::unique_ptr<keel::Plugin> closer = keel::groups::make_resources_group(resources);
};

TEST_F(TrayGroup, ANewIconShowsWithItsLook) {
  auto icon = image(200);
  auto tray = ok("new", {{"id", "status"},
                         {"tooltip", "Corvane"},
                         {"title", "Corvane status"},
                         {"icon", icon},
                         {"menu", menu()}});
  ASSERT_TRUE(tray.contains("rid")) << tray;
  EXPECT_EQ(tray["id"], "status");
  EXPECT_EQ(ok("get_by_id", {{"id", "status"}}), tray["rid"]);
  ASSERT_TRUE(shell.shown.contains("status"));
  const auto& shown = shell.shown["status"];
  EXPECT_EQ(shown.tooltip, "Corvane");
  EXPECT_EQ(shown.title, "Corvane status");
  ASSERT_TRUE(shown.icon);
  EXPECT_EQ(shown.icon->rgba, (std::vector<uint8_t>{200, 0, 0, 255}));
  EXPECT_FALSE(shown.menu_on_left_click);
  ASSERT_TRUE(shown.menu);
  // The entry holds a function that gives the menu, not the menu itself, so the items are read
  // when it is called.
  auto items = shown.menu();
  ASSERT_TRUE(items && items->items.size() == 1u);
  EXPECT_EQ(items->items[0].text, "Open");

  // Without arguments: an id of its own and nothing else.
  auto plain = ok("new", json::object());
  // The icon named "status" came first, yet the first generated id is still number 1.
  EXPECT_EQ(plain["id"], "tray-1");
  EXPECT_FALSE(shell.shown["tray-1"].icon);
  EXPECT_FALSE(shell.shown["tray-1"].menu);
}

TEST_F(TrayGroup, BadArgumentsAreRefusedAndShowNothing) {
  // Holds the id that one case below collides with, and is the one icon that may remain at the
  // end.
  ok("new", {{"id", "taken"}});
  // A lone item has a valid resource id but is no menu, so it reaches the check on its kind.
  auto item = value_of(call(*menus, "new", json{{"text", "Lone"}}))["rid"];
  struct Case {
    json args;
    std::string error;
  };
  const Case cases[] = {
      {{{"id", ""}}, "argument \"id\" must not be empty"},
      {{{"id", "taken"}}, "a tray icon with id \"taken\" exists already"},
      {{{"id", 3}}, "argument \"id\" must be a string"},
      {{{"icon", 4242}}, "this page holds no image with id 4242"},
      {{{"menu", item}}, "item " + item.dump() + " is a normal item, not a menu"},
      {{{"tooltip", true}}, "argument \"tooltip\" must be a string"},
      {{{"visible", "yes"}}, "argument \"visible\" must be true or false"},
  };
  for (const auto& [args, expected] : cases) {
    EXPECT_EQ(error("new", args), "plugin:tray|new: " + expected) << args;
  }
  // Still just "taken": none of the refused calls left an icon behind.
  EXPECT_EQ(shell.shown.size(), 1u);
}

TEST_F(TrayGroup, ChangesShowAtOnce) {
  auto rid = ok("new", {{"id", "status"}, {"tooltip", "Before"}})["rid"];
  auto icon = image(9);
  auto open = menu();
  // Showing again assigns to the same map element, so this reference follows the changes. Hiding
  // erases the element, so the reference must not be used after that; later checks look the id up
  // afresh.
  const auto& shown = shell.shown["status"];
  EXPECT_EQ(ok("set_tooltip", {{"rid", rid}, {"tooltip", "After"}}), json());
  EXPECT_EQ(shown.tooltip, "After");
  EXPECT_EQ(ok("set_title", {{"rid", rid}, {"title", "Title"}}), json());
  EXPECT_EQ(shown.title, "Title");
  EXPECT_EQ(ok("set_icon", {{"rid", rid}, {"icon", icon}}), json());
  ASSERT_TRUE(shell.shown["status"].icon);
  EXPECT_EQ(shell.shown["status"].icon->rgba[0], 9);
  // A null icon clears the one set before.
  EXPECT_EQ(
      ok("set_icon_with_as_template", {{"rid", rid}, {"icon", nullptr}, {"as_template", false}}),
      json());
  EXPECT_FALSE(shell.shown["status"].icon);
  EXPECT_EQ(ok("set_menu", {{"rid", rid}, {"menu", open}}), json());
  EXPECT_TRUE(shell.shown["status"].menu);
  EXPECT_EQ(ok("set_show_menu_on_left_click", {{"rid", rid}, {"show", true}}), json());
  EXPECT_TRUE(shell.shown["status"].menu_on_left_click);
  // A null tooltip arrives at the desktop as an empty string.
  EXPECT_EQ(ok("set_tooltip", {{"rid", rid}, {"tooltip", nullptr}}), json());
  EXPECT_EQ(shell.shown["status"].tooltip, "");

  EXPECT_EQ(ok("set_visible", {{"rid", rid}, {"visible", false}}), json());
  // Asks with contains because operator[] would itself add an empty entry for a hidden icon.
  EXPECT_FALSE(shell.shown.contains("status"));
  // Changing a hidden icon succeeds without bringing it back; the new title is kept and appears
  // once the icon is visible again.
  EXPECT_EQ(ok("set_title", {{"rid", rid}, {"title", "Hidden"}}), json());
  EXPECT_FALSE(shell.shown.contains("status"));
  EXPECT_EQ(ok("set_visible", {{"rid", rid}, {"visible", true}}), json());
  EXPECT_EQ(shell.shown["status"].title, "Hidden");
  // The menu was set before hiding, so it too must survive the round trip.
  EXPECT_TRUE(shell.shown["status"].menu);
}

TEST_F(TrayGroup, WhatThisDesktopHasNoneOfIsRefused) {
  auto rid = ok("new", {{"id", "status"}})["rid"];
  auto icon = image(1);
  EXPECT_EQ(error("set_icon_as_template", {{"rid", rid}, {"as_template", true}}),
            "plugin:tray|set_icon_as_template: not supported on this platform: template icons "
            "belong to another desktop");
  EXPECT_EQ(
      error("set_icon_with_as_template", {{"rid", rid}, {"icon", icon}, {"as_template", true}}),
      "plugin:tray|set_icon_with_as_template: not supported on this platform: template "
      "icons belong to another desktop");
  // The refused command named a real icon as well; refusing must not apply that half of it.
  EXPECT_FALSE(shell.shown["status"].icon);
  // Turning the template flag off asks for nothing the platform lacks, so it succeeds.
  EXPECT_EQ(ok("set_icon_as_template", {{"rid", rid}, {"as_template", false}}), json());
  EXPECT_EQ(ok("set_temp_dir_path", {{"rid", rid}, {"path", "/tmp/icons"}}), json());
  EXPECT_EQ(ok("set_temp_dir_path", {{"rid", rid}, {"path", nullptr}}), json());
  // An absolute path and null were both accepted above; a relative path is refused.
  EXPECT_EQ(error("set_temp_dir_path", {{"rid", rid}, {"path", "icons"}}),
            "plugin:tray|set_temp_dir_path: argument \"path\" must be an absolute path");
}

TEST_F(TrayGroup, ClicksAndMenuChoicesReachThePage) {
  auto open = menu();
  ok("new", {{"id", "status"}, {"menu", open}});
  // Calls the stored callback as the desktop would. The negative coordinate must reach the page
  // unchanged.
  shell.shown["status"].clicked(TrayButton::left, {12, -3});
  shell.shown["status"].clicked(TrayButton::right, {0, 0});
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[0]["callback"], 7);
  EXPECT_EQ(heard[0]["message"]["event"], "keel:tray");
  EXPECT_EQ(heard[0]["message"]["payload"], json({{"id", "status"},
                                                  {"type", "click"},
                                                  {"button", "left"},
                                                  {"position", {{"x", 12}, {"y", -3}}}}));
  EXPECT_EQ(heard[1]["message"]["payload"]["button"], "right");

  // The menu as it is when the desktop asks, and its items chosen as from any menu. Its
  // standard items act on a focused window, which this menu has none of.
  value_of(call(*menus, "append",
                json{{"rid", open},
                     {"items",
                      {{{"id", "quit"}, {"text", "Quit"}},
                       {{"kind", "submenu"},
                        {"text", "More"},
                        {"items", {{{"kind", "predefined"}, {"action", "copy"}}}}}}}}));
  // The icon was made when the menu had one item; asking again now gives three: Open, Quit and
  // More.
  auto items = shell.shown["status"].menu();
  ASSERT_TRUE(items && items->items.size() == 3u);
  EXPECT_TRUE(items->items[1].enabled);
  EXPECT_FALSE(items->items[2].items[0].enabled);
  // Choosing an item sends a menu event, not a tray event, so it arrives at callback 8.
  items->items[1].activate();
  ASSERT_EQ(heard.size(), 3u);
  EXPECT_EQ(heard[2]["callback"], 8);
  EXPECT_EQ(heard[2]["message"]["payload"], json({{"id", "quit"}}));
}

TEST_F(TrayGroup, AnIconGoesWithThePageThatHoldsIt) {
  auto rid = ok("new", {{"id", "status"}})["rid"];
  // Copied out on purpose, since removing the icon erases the entry that holds the callback.
  auto clicked = shell.shown["status"].clicked;
  // Another page neither finds nor removes it.
  auto other = local_frame("other");
  // Looking up an id the page does not hold gives null, while removing it is an error.
  EXPECT_EQ(value_of(call(*trays, "get_by_id", json{{"id", "status"}}, other)), json());
  EXPECT_EQ(error_of(call(*trays, "remove_by_id", json{{"id", "status"}}, other)),
            "plugin:tray|remove_by_id: this page holds no tray icon with id \"status\"");
  EXPECT_TRUE(shell.shown.contains("status"));

  EXPECT_EQ(ok("remove_by_id", {{"id", "status"}}), json());
  EXPECT_FALSE(shell.shown.contains("status"));
  EXPECT_EQ(ok("get_by_id", {{"id", "status"}}), json());
  // The resource id from before the removal is no longer valid, and the error repeats that number.
  EXPECT_EQ(error("set_title", {{"rid", rid}, {"title", "x"}}),
            "plugin:tray|set_title: this page holds no tray icon with id " + rid.dump());
  // A click the desktop sent before it heard the icon went finds no one.
  clicked(TrayButton::left, {1, 1});
  EXPECT_TRUE(heard.empty());

  // Its id is free again; closing the resource or the page's going takes the icon away too.
  auto again = ok("new", {{"id", "status"}})["rid"];
  // Closes the icon through the general resource command and not a tray one; it must still leave
  // the desktop.
  value_of(call(*closer, "close", json{{"rid", again}}));
  EXPECT_FALSE(shell.shown.contains("status"));
  ok("new", {{"id", "status"}});
  // Drops what the page "main" holds, with no command from the page at all.
  resources.drop({"main"});
  EXPECT_TRUE(shell.shown.empty());
}

TEST_F(TrayGroup, ADesktopThatRefusesTheIconLeavesThePageAsItWas) {
  shell.refuse = true;
  EXPECT_EQ(error("new", {{"id", "status"}}), "plugin:tray|new: no notification area here");
  // The failed creation must not leave the id registered; the same id is used again just below.
  EXPECT_EQ(ok("get_by_id", {{"id", "status"}}), json());
  shell.refuse = false;
  auto rid = ok("new", {{"id", "status"}, {"tooltip", "Kept"}})["rid"];
  shell.refuse = true;
  EXPECT_EQ(error("set_tooltip", {{"rid", rid}, {"tooltip", "Lost"}}),
            "plugin:tray|set_tooltip: no notification area here");
  shell.refuse = false;
  // The refused tooltip never reached the map, so reading it at once would prove nothing. Setting
  // the title sends the whole entry again, and "Lost" would show up here had the group kept it.
  ok("set_title", {{"rid", rid}, {"title", "t"}});
  EXPECT_EQ(shell.shown["status"].tooltip, "Kept");
}

}  // namespace
