// A page's tray icons in the desktop's notification area: the test stands in for the area's
// watcher and host on a session bus of its own.

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "keel_host_client.hpp"
#include "session_bus.hpp"
#include "tray_watcher.hpp"

using namespace std::chrono_literals;
using nlohmann::json;

namespace {

const std::string kPage = "/tray-test.html";

std::unique_ptr<live::KeelHost> local_host() {
  auto host = std::make_unique<live::KeelHost>(
      "main", kPage,
      std::vector<std::pair<std::string, std::string>>{
          {kPage, "<!doctype html><meta charset='utf-8'><title>tray</title><p>tray</p>"}});
  host->wait_loaded("keel://localhost" + kPage);
  return host;
}

json invoke(live::KeelHost& host, const std::string& command, const json& args) {
  // Dumping the command as JSON quotes it as a script string, and the arguments become an object
  // literal. A rejected call is caught and returned as {error: ...}, so a test can compare
  // failures as it does results, which come as {ok: ...}.
  return host.run("try { return {ok: await window.__keel_bridge__.invoke(" + json(command).dump() +
                  ", " + args.dump() + ")}; } catch (e) { return {error: e}; }");
}

// What the page heard of its tray icon and menus, once it has heard something.
json heard(live::KeelHost& host) {
  json seen;
  for (int i = 0; i < 100; ++i) {
    // Taking the entries out with splice empties the list in the same step, so each call returns
    // only what came since the last one. The page must have set window.heard before. With nothing
    // heard, 100 rounds of 50 ms, about 5 seconds, end in an empty list.
    seen = host.run("return window.heard.splice(0);");
    if (!seen.empty()) break;
    host.run("await new Promise((done) => setTimeout(done, 50));");
  }
  return seen;
}

TEST(Tray, AnIconRegistersWithTheWatcherAndTellsThePageOfClicksAndChoices) {
  live::SessionBus bus;
  live::TrayWatcher watcher(bus.address());
  // The variable must point at the test's bus before the host starts, since the host gets no
  // address of its own. Locals end in reverse order, so the host is gone before the variable is
  // restored and the bus stops.
  live::OnBus on_bus(bus);
  auto host = local_host();
  // Both listeners are in place before the icon is made, so no event can come too early. They
  // share one handler, which keeps tray and menu events in a single list in the order they arrive.
  auto made = host->run(R"js(
    const bridge = window.__keel_bridge__;
    window.heard = [];
    const handler = bridge.callback((m) => window.heard.push({event: m.event, payload: m.payload}));
    await bridge.invoke("plugin:event|listen", {event: "keel:tray", handler});
    await bridge.invoke("plugin:event|listen", {event: "keel:menu", handler});
    const icon = await bridge.invoke("plugin:image|new",
                                     {width: 2, height: 1, rgba: [255, 0, 0, 255, 0, 0, 255, 128]});
    const menu = await bridge.invoke("plugin:menu|new", {kind: "menu", items: [
      {id: "open", text: "Open"},
      {kind: "check", id: "mute", text: "Mute", checked: true},
      {kind: "separator"},
      {kind: "submenu", id: "more", text: "More", items: [{id: "about", text: "About_us"}]}]});
    return await bridge.invoke("plugin:tray|new", {id: "status", tooltip: "Corvane",
                                                   title: "Corvane status", icon, menu: menu.rid});
  )js");
  ASSERT_EQ(made["id"], "status") << made << host->stderr_text();
  auto service = watcher.wait_registered(30s);
  ASSERT_TRUE(service);

  auto item = watcher.item(*service);
  EXPECT_EQ(item["Id"], "status") << item;
  EXPECT_EQ(item["Title"], "Corvane status");
  EXPECT_EQ(item["ToolTip"], "Corvane");
  EXPECT_EQ(item["Status"], "Active");
  EXPECT_EQ(item["ItemIsMenu"], false);
  // Alpha first, in network byte order.
  EXPECT_EQ(item["IconPixmap"], json::parse("[[2, 1, [255, 255, 0, 0, 128, 0, 0, 255]]]"));

  // The numbers run depth first from the root's 0: Open 1, Mute 2, the separator 3, More 4 and
  // About_us inside it 5. The underscore is doubled because a single one marks an access key in a
  // menu label.
  EXPECT_EQ(watcher.menu(*service), json::parse(R"({"id": 0, "children-display": "submenu",
    "children": [
      {"id": 1, "label": "Open", "children": []},
      {"id": 2, "label": "Mute", "toggle-type": "checkmark", "toggle-state": 1, "children": []},
      {"id": 3, "type": "separator", "children": []},
      {"id": 4, "label": "More", "children-display": "submenu", "children": [
        {"id": 5, "label": "About__us", "children": []}]}]})"));

  // A right click on an icon with a menu is the menu's, as on Windows: only the left one is heard.
  EXPECT_EQ(watcher.call_item(*service, "ContextMenu", g_variant_new("(ii)", 10, 20)), "");
  // The two clicks carry different positions, so the one event expected below, at 30 and 40, can
  // only be from this call.
  EXPECT_EQ(watcher.call_item(*service, "Activate", g_variant_new("(ii)", 30, 40)), "");
  EXPECT_EQ(heard(*host), json::parse(R"([{"event": "keel:tray", "payload": {"id": "status",
    "type": "click", "button": "left", "position": {"x": 30, "y": 40}}}])"));
  // The 2 is Mute's number in the layout above, while the page hears of it by its own id, "mute".
  EXPECT_EQ(watcher.call_menu(*service, "Event",
                              g_variant_new("(isvu)", 2, "clicked", g_variant_new_int32(0), 0u)),
            "");
  EXPECT_EQ(heard(*host), json::parse(R"([{"event": "keel:menu", "payload": {"id": "mute"}}])"));
  // The check item turned over, and the menu shows it so.
  EXPECT_EQ(watcher.menu(*service)["children"][1]["toggle-state"], 0);

  // Changes show at once; hidden, the icon leaves the area, and comes back when shown.
  EXPECT_EQ(invoke(*host, "plugin:tray|set_tooltip", {{"rid", made["rid"]}, {"tooltip", "Muted"}}),
            json({{"ok", nullptr}}));
  EXPECT_EQ(watcher.item(*service)["ToolTip"], "Muted");
  invoke(*host, "plugin:tray|set_visible", {{"rid", made["rid"]}, {"visible", false}});
  // The service must be gone before the icon is shown again, so that the registration awaited next
  // is the new one.
  EXPECT_TRUE(watcher.wait_gone(*service, 30s));
  invoke(*host, "plugin:tray|set_visible", {{"rid", made["rid"]}, {"visible", true}});
  auto again = watcher.wait_registered(30s);
  ASSERT_TRUE(again);
  // The tooltip was changed before the icon was hidden, so hiding must keep the icon's state and
  // not start over from the first values.
  EXPECT_EQ(watcher.item(*again)["ToolTip"], "Muted");

  // Removal goes by the id the page chose, not by rid as in the calls above, and the name to watch
  // is that of the second registration.
  EXPECT_EQ(invoke(*host, "plugin:tray|remove_by_id", {{"id", "status"}}), json({{"ok", nullptr}}));
  EXPECT_TRUE(watcher.wait_gone(*again, 30s));
}

TEST(Tray, WithoutAWatcherANewIconIsAClearError) {
  // The bus itself runs and the host is put on it, so the error can only come from the absent
  // watcher, not from an absent bus.
  live::SessionBus bus;
  live::OnBus on_bus(bus);
  auto host = local_host();
  EXPECT_EQ(invoke(*host, "plugin:tray|new", {{"tooltip", "Corvane"}}),
            json({{"error",
                   "plugin:tray|new: the desktop has no notification area to show tray icons "
                   "in: no StatusNotifierWatcher runs on the session bus"}}));
  // Looking up an id that no icon has gives null and not an error; the failed call must leave no
  // icon behind under this one.
  EXPECT_EQ(invoke(*host, "plugin:tray|get_by_id", {{"id", "tray-1"}}), json({{"ok", nullptr}}));
}

}  // namespace
