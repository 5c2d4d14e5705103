// keel's built-in command groups answered in the real web engine, through the bridge, to a
// page of the program's own in the window "main".

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "keel_host_client.hpp"
#include "loopback_server.hpp"

namespace {

using nlohmann::json;

const std::string kPage = "/groups-test.html";

std::unique_ptr<live::KeelHost> local_host() {
  // The list pairs each path with the HTML served for it. The wait comes before the return so that
  // callers can use the bridge at once.
  auto host = std::make_unique<live::KeelHost>(
      "main", kPage,
      std::vector<std::pair<std::string, std::string>>{
          {kPage, "<!doctype html><meta charset='utf-8'><title>groups</title><p>groups</p>"}});
  host->wait_loaded("keel://localhost" + kPage);
  return host;
}

// What the page saw: {"ok": value} or {"error": text}.
json invoke(live::KeelHost& host, const std::string& command, const json& args = json::object()) {
  // Command and arguments are inserted as JSON text, which JavaScript reads as literals, so quotes
  // inside them are escaped. The await has to be inside the try: without it a rejection would pass
  // the catch by and fail the whole script.
  return host.run("try { return {ok: await window.__keel_bridge__.invoke(" + json(command).dump() +
                  ", " + args.dump() + ")}; } catch (e) { return {error: e}; }");
}

// A braced single string becomes a JSON array, so ok({"main"}) is {"ok": ["main"]}, while
// ok("light") holds the plain string.
json ok(const json& value) {
  return {{"ok", value}};
}

TEST(Groups, WindowAndWebviewQueriesDescribeTheRealWindowAndScreen) {
  auto host = local_host();
  EXPECT_EQ(invoke(*host, "plugin:window|title"), ok("Corvane"));
  EXPECT_EQ(invoke(*host, "plugin:window|get_all_windows"), ok({"main"}));
  // Xvfb has a scale factor of 1: physical pixels are logical ones.
  EXPECT_EQ(invoke(*host, "plugin:window|scale_factor"), ok(1.0));
  EXPECT_EQ(invoke(*host, "plugin:window|inner_size"), ok({{"width", 1100}, {"height", 800}}));
  EXPECT_EQ(invoke(*host, "plugin:webview|webview_size"), ok({{"width", 1100}, {"height", 800}}));
  // The one web view carries the same label as the window it is in.
  EXPECT_EQ(invoke(*host, "plugin:webview|get_all_webviews"),
            ok({{{"label", "main"}, {"windowLabel", "main"}}}));
  EXPECT_EQ(invoke(*host, "plugin:window|is_visible"), ok(true));
  EXPECT_EQ(invoke(*host, "plugin:window|is_resizable"), ok(true));
  EXPECT_EQ(invoke(*host, "plugin:window|activity_name"), ok(nullptr));

  // The window is centred on the one 2560 x 1800 screen.
  auto position = invoke(*host, "plugin:window|inner_position");
  // This comes to x 730 and y 500 for the content area itself, with no allowance for a frame
  // around it.
  EXPECT_EQ(position, ok({{"x", (2560 - 1100) / 2}, {"y", (1800 - 800) / 2}}));
  auto monitor = invoke(*host, "plugin:window|current_monitor");
  // The lines below index into "ok", so an error answer has to end the test here.
  ASSERT_TRUE(monitor.contains("ok")) << monitor;
  EXPECT_EQ(monitor["ok"]["size"], json({{"width", 2560}, {"height", 1800}}));
  EXPECT_EQ(monitor["ok"]["position"], json({{"x", 0}, {"y", 0}}));
  EXPECT_EQ(monitor["ok"]["scaleFactor"], 1.0);
  EXPECT_EQ(invoke(*host, "plugin:window|monitor_from_point", {{"x", 10}, {"y", 10}}), monitor);
  // Written with json::array because braces around a single json value can be taken as a copy of
  // that value, not as a list of one.
  EXPECT_EQ(invoke(*host, "plugin:window|available_monitors"), ok(json::array({monitor["ok"]})));
  auto theme = invoke(*host, "plugin:window|theme");
  // Which of the two it is depends on the desktop's settings, so either is accepted.
  EXPECT_TRUE(theme == ok("light") || theme == ok("dark")) << theme;

  // An unknown label is an error and does not fall back to the calling window, which answered
  // above when no label was given.
  EXPECT_EQ(invoke(*host, "plugin:window|title", {{"label", "other"}}),
            json({{"error", "plugin:window|title: no window is labelled \"other\""}}));
}

TEST(Groups, AppAndPathCommandsAnswerWithTheProgramsFactsAndFolders) {
  auto host = local_host();
  EXPECT_EQ(invoke(*host, "plugin:app|version"), ok("1.0.0"));
  EXPECT_EQ(invoke(*host, "plugin:app|name"), ok("Corvane"));
  EXPECT_EQ(invoke(*host, "plugin:app|supports_multiple_windows"), ok(true));
  // The test host runs from the build tree, not from a package.
  EXPECT_EQ(invoke(*host, "plugin:app|bundle_type"), ok(nullptr));
  // The identifier is read from the shell and reused to build the expected folder, so this test
  // need not change with it. The check guards the get below, which throws on anything but a
  // string.
  auto identifier = invoke(*host, "plugin:app|identifier");
  ASSERT_TRUE(identifier["ok"].is_string()) << identifier;

  std::string data = std::getenv("XDG_DATA_HOME");
  EXPECT_EQ(invoke(*host, "plugin:path|resolve_directory", {{"directory", "appData"}}),
            ok(data + "/" + identifier["ok"].get<std::string>()));
  // The parts first make "/a/b/../c", and ".." then takes away "b", which leaves "/a/c".
  EXPECT_EQ(invoke(*host, "plugin:path|join", {{"paths", {"/a", "b", "../c"}}}), ok("/a/c"));
}

TEST(Groups, EventsReachThePagesListenersUntilItNavigates) {
  auto host = local_host();
  // Payload 1 goes to all, 2 to this window by its label and 3 to a label this window does not
  // have, so just the first two are expected, in the order sent. Each message must also carry the
  // id that listen returned.
  auto heard = host->run(R"js(
    const bridge = window.__keel_bridge__;
    const seen = [];
    const handler = bridge.callback((message) => seen.push(message));
    const id = await bridge.invoke("plugin:event|listen", {event: "saved", handler});
    await bridge.invoke("plugin:event|emit", {event: "saved", payload: {n: 1}});
    await bridge.invoke("plugin:event|emit_to", {target: "main", event: "saved", payload: 2});
    await bridge.invoke("plugin:event|emit_to", {target: "elsewhere", event: "saved", payload: 3});
    for (let i = 0; i < 100 && seen.length < 2; i++) await new Promise((done) => setTimeout(done, 20));
    window.name = String(id);  // kept across the reload below
    return seen.map((m) => [m.event, m.id === id, m.payload]);
  )js");
  EXPECT_EQ(heard, json({{"saved", true, {{"n", 1}}}, {"saved", true, 2}}));

  // The reload replaces the document but keeps window.name, which is how the old listener's id
  // gets to the new page. Unlistening with it must fail, because the listener went with the old
  // document.
  host->run("location.reload();");
  host->wait_loaded("keel://localhost" + kPage);
  auto after = host->run(R"js(
    try {
      return await window.__keel_bridge__.invoke("plugin:event|unlisten", {id: Number(window.name)});
    } catch (e) { return e; }
  )js");
  // The id was never returned to the test, so it is read from window.name again to complete the
  // expected text.
  EXPECT_EQ(after, "plugin:event|unlisten: this page has no listener with id " +
                       host->run("return window.name;").get<std::string>());
}

TEST(Groups, UnavailableCommandsAndUnknownIdsAreClearErrors) {
  auto host = local_host();
  // This page has created nothing, so 7 is unknown among every kind of thing asked for here. Each
  // message names the command and the kind that it looked for.
  EXPECT_EQ(invoke(*host, "plugin:menu|items", {{"rid", 7}}),
            json({{"error", "plugin:menu|items: this page holds no menu item with id 7"}}));
  EXPECT_EQ(invoke(*host, "plugin:tray|set_title", {{"rid", 7}}),
            json({{"error", "plugin:tray|set_title: this page holds no tray icon with id 7"}}));
  EXPECT_EQ(invoke(*host, "plugin:resources|close", {{"rid", 7}}),
            json({{"error", "plugin:resources|close: this page holds no resource with id 7"}}));
  EXPECT_EQ(
      invoke(*host, "plugin:__keel|get_channel_data", {{"id", 7}}),
      json({{"error", "plugin:__keel|get_channel_data: this page has no channel with id 7"}}));
}

// The engine's own PNG encoder makes the file that the desktop's decoder reads back.
TEST(Groups, ImagesDecodeFromPngBytesAndGoWhenClosed) {
  auto host = local_host();
  // One script collects all the outcomes, catching each expected rejection by itself so that the
  // steps after it still run. The message for the closed image is compared inside the page, where
  // its id is known.
  auto seen = host->run(R"js(
    const bridge = window.__keel_bridge__;
    const canvas = document.createElement("canvas");
    canvas.width = 2;
    canvas.height = 1;
    const context = canvas.getContext("2d");
    context.fillStyle = "rgb(255, 0, 0)";
    context.fillRect(0, 0, 1, 1);
    context.fillStyle = "rgb(0, 0, 255)";
    context.fillRect(1, 0, 1, 1);
    const blob = await new Promise((done) => canvas.toBlob(done, "image/png"));
    const bytes = Array.from(new Uint8Array(await blob.arrayBuffer()));
    const rid = await bridge.invoke("plugin:image|from_bytes", {bytes});
    const size = await bridge.invoke("plugin:image|size", {rid});
    const rgba = await bridge.invoke("plugin:image|rgba", {rid});
    await bridge.invoke("plugin:resources|close", {rid});
    let after;
    try { await bridge.invoke("plugin:image|size", {rid}); } catch (e) { after = e; }
    let garbage;
    try { await bridge.invoke("plugin:image|from_bytes", {bytes: [1, 2, 3]}); } catch (e) { garbage = e; }
    canvas.width = 9000;
    const wide = await new Promise((done) => canvas.toBlob(done, "image/png"));
    let tooWide;
    try {
      await bridge.invoke("plugin:image|from_bytes",
                          {bytes: Array.from(new Uint8Array(await wide.arrayBuffer()))});
    } catch (e) { tooWide = e; }
    return {size, rgba, after: after === `plugin:image|size: this page holds no image with id ${rid}`,
            garbage, tooWide};
  )js");
  EXPECT_EQ(seen["size"], json({{"width", 2}, {"height", 1}}));
  // Two pixels of four bytes each, from left to right: opaque red, then opaque blue. PNG loses
  // nothing, so the bytes can be compared exactly.
  EXPECT_EQ(seen["rgba"], json({255, 0, 0, 255, 0, 0, 255, 255}));
  EXPECT_EQ(seen["after"], true);
  // Only the start is compared, since what follows the colon is the reason for the failure and its
  // wording is not fixed here.
  EXPECT_TRUE(seen["garbage"].get<std::string>().starts_with(
      "plugin:image|from_bytes: cannot decode the image: "))
      << seen["garbage"];
  // Refused from its header, before its pixels are decoded.
  EXPECT_EQ(seen["tooWide"],
            "plugin:image|from_bytes: cannot decode the image: at 9000 x 1 pixels "
            "it is larger than an image may be");
}

// Waits until `ready` holds of what `script` answers; gives the last answer.
json poll(live::KeelHost& host, const std::string& script,
          const std::function<bool(const json&)>& ready) {
  // There are at most 100 tries with 50 ms between them, the pause being spent in the page.
  // Running out is not an error here: the last answer is returned, so the caller's comparison
  // fails and shows it. `ready` sees early answers too and must cope with whatever shape they
  // have.
  json seen;
  for (int i = 0; i < 100; ++i) {
    seen = host.run(script);
    if (ready(seen)) break;
    host.run("await new Promise((done) => setTimeout(done, 50));");
  }
  return seen;
}

// An iframe's document takes what it held in the shell when it goes, removed or navigated away,
// while its page and what the page holds stay.
TEST(Groups, WhatAnIframesDocumentHeldGoesWithIt) {
  // Built by hand because local_host serves a single page, and this test needs two more for the
  // iframe to load.
  auto host = std::make_unique<live::KeelHost>(
      "main", kPage,
      std::vector<std::pair<std::string, std::string>>{
          {kPage, "<!doctype html><meta charset='utf-8'><title>groups</title><p>groups</p>"},
          {"/frame.html", "<!doctype html><p>frame</p>"},
          {"/next.html", "<!doctype html><p>next</p>"}});
  host->wait_loaded("keel://localhost" + kPage);
  // Each document decodes an image and listens to an event through its own bridge.
  host->run(R"js(
    window.hold = async (bridge) => {
      const canvas = document.createElement("canvas");
      canvas.width = canvas.height = 1;
      canvas.getContext("2d").fillRect(0, 0, 1, 1);
      const blob = await new Promise((done) => canvas.toBlob(done, "image/png"));
      const bytes = Array.from(new Uint8Array(await blob.arrayBuffer()));
      await bridge.invoke("plugin:image|from_bytes", {bytes});
      await bridge.invoke("plugin:event|listen", {event: "tick", handler: bridge.callback(() => {})});
    };
    window.addFrame = async (id) => {
      const frame = document.createElement("iframe");
      frame.id = id;
      frame.src = "/frame.html";
      document.body.append(frame);
      await new Promise((done) => frame.onload = done);
      await window.hold(frame.contentWindow.__keel_bridge__);
    };
    await window.hold(window.__keel_bridge__);
    await window.addFrame("removed");
    await window.addFrame("navigated");
  )js");
  // Three documents hold one image and one listener each: the page and its two iframes. hold waits
  // for both commands to be answered, so the counts are final and one reading is enough.
  EXPECT_EQ(host->holdings(), json({{"listeners", 3}, {"resources", 3}, {"channels", 0}}));

  // The shell lets go of a document's holdings some time after the document is gone, so both
  // counts are awaited. On a timeout the last counts are returned for the comparison to report.
  auto settles_at = [&](int count) {
    json seen;
    for (int i = 0; i < 100; ++i) {
      seen = host->holdings();
      if (seen["resources"] == count && seen["listeners"] == count) break;
      host->run("await new Promise((done) => setTimeout(done, 50));");
    }
    return seen;
  };
  host->run("document.getElementById('removed').remove();");
  EXPECT_EQ(settles_at(2), json({{"listeners", 2}, {"resources", 2}, {"channels", 0}}));
  // The iframe element stays and only its document changes. onload is assigned before the script
  // first yields, so the load event cannot be missed. The new document holds nothing, which leaves
  // just the page's own image and listener.
  host->run(R"js(
    const frame = document.getElementById("navigated");
    frame.src = "/next.html";
    await new Promise((done) => frame.onload = done);
  )js");
  EXPECT_EQ(settles_at(1), json({{"listeners", 1}, {"resources", 1}, {"channels", 0}}));
}

// The page collects the menu events it hears in window.heard.
const std::string kListenToMenus = R"js(
  window.heard = [];
  const handler = window.__keel_bridge__.callback((m) => window.heard.push(m.payload.id));
  await window.__keel_bridge__.invoke("plugin:event|listen", {event: "keel:menu", handler});
)js";

TEST(Groups, AWindowMenuBarShowsAboveTheWebViewAndTellsThePageWhatWasChosen) {
  auto host = local_host();
  // The two scripts are joined into one body, so the second part must not declare `handler` again.
  // Listening comes first, before there is a menu to choose from.
  host->run(kListenToMenus + R"js(
    const bridge = window.__keel_bridge__;
    const menu = await bridge.invoke("plugin:menu|new", {kind: "menu", items: [
      {kind: "submenu", id: "file", text: "File", items: [{id: "save", text: "Save", accelerator: "Ctrl+S"}]},
      {id: "reload", text: "Reload"}]});
    await bridge.invoke("plugin:menu|set_as_window_menu", {rid: menu.rid});
  )js");
  // The widget is named after the id given in the script: "file" becomes "menu-item-file".
  EXPECT_EQ(host->widget("menu-item-file"),
            json({{"text", "File"}, {"shown", true}, {"accessible", "File"}}));
  EXPECT_EQ(host->widget("keel-menu-bar")["shown"], true);
  // The window grew by the bar: the web view keeps the size the window definition gives. The
  // desktop answers the resize later, and until then the old sizes still read 1100 x 800.
  auto size = [&](const std::string& command, const std::function<bool(const json&)>& ready) {
    return poll(*host, "return await window.__keel_bridge__.invoke('" + command + "');", ready);
  };
  // An outer height above 800 is the sign that the window has made room for the bar. Only after
  // that do the two readings of 1100 x 800 below say anything about the final layout. The default
  // of 0 keeps an answer without a height from passing.
  auto outer = size("plugin:window|outer_size",
                    [](const json& s) { return s.is_object() && s.value("height", 0) > 800; });
  EXPECT_GT(outer["height"].get<int>(), 800) << outer;
  auto defined = [](const json& s) { return s == json({{"width", 1100}, {"height", 800}}); };
  EXPECT_EQ(size("plugin:webview|webview_size", defined), json({{"width", 1100}, {"height", 800}}));
  EXPECT_EQ(size("plugin:window|inner_size", defined), json({{"width", 1100}, {"height", 800}}));

  // Choosing the item does no more to the page than send its id: a real reload would have emptied
  // window.heard, which is read next.
  ASSERT_TRUE(host->choose_menu_item("menu-item-reload"));
  EXPECT_EQ(poll(*host, "return window.heard;", [](const json& h) { return !h.empty(); }),
            json({"reload"}));
}

TEST(Groups, APopupMenuShowsAndTellsThePageWhatWasChosen) {
  auto host = local_host();
  // The popup command answers while the menu is still open, so the script can return the menu's id
  // before anything is chosen.
  auto rid = host->run(kListenToMenus + R"js(
    const bridge = window.__keel_bridge__;
    const menu = await bridge.invoke("plugin:menu|new", {kind: "menu", items: [
      {id: "open", text: "Open"}, {kind: "check", id: "wrap", text: "Wrap lines"}]});
    await bridge.invoke("plugin:menu|popup", {rid: menu.rid, at: {x: 40, y: 30}});
    return menu.rid;
  )js");
  // Waits until the item is shown, or gone when `shown` is false; gives its state. A closed menu
  // is hidden first and destroyed a moment later.
  auto until = [&](const std::string& name, bool shown) {
    auto settled = [&] {
      auto state = host->widget(name);
      // An absent widget is answered with something other than an object, so that is checked
      // before "shown" is read. When waiting for the item to go, being hidden is not enough.
      return shown ? state.is_object() && state["shown"].get<bool>() : !state.is_object();
    };
    for (int i = 0; i < 100 && !settled(); ++i)
      host->run("await new Promise((done) => setTimeout(done, 50));");
    return host->widget(name);
  };
  EXPECT_EQ(until("menu-item-open", true),
            json({{"text", "Open"}, {"shown", true}, {"accessible", "Open"}}));
  ASSERT_TRUE(host->choose_menu_item("menu-item-wrap"));
  EXPECT_EQ(poll(*host, "return window.heard;", [](const json& h) { return !h.empty(); }),
            json({"wrap"}));
  // is_checked needs the item's own id, not the menu's, so the item is first looked up by its name
  // in the menu. The menu's id still works after the popup has been used, and the choice has left
  // the item ticked.
  auto wrap = invoke(*host, "plugin:menu|get", {{"rid", rid}, {"id", "wrap"}});
  EXPECT_EQ(invoke(*host, "plugin:menu|is_checked", {{"rid", wrap["ok"]["rid"]}}), ok(true));
  // The chosen menu has closed and gone.
  EXPECT_EQ(until("menu-item-open", false), json());
}

// The channel fetch needs no grant: a remote page reaches it too, and only its own channels.
TEST(Groups, TheChannelFetchAnswersARemotePage) {
  live::LoopbackServer server;
  server.page("/", "<!doctype html><p>remote</p>");
  live::KeelHost host("main", server.url("/"));
  host.wait_loaded(server.url("/"));
  // The complaint is about the missing channel and not about permission, which shows that the
  // command itself was let through.
  EXPECT_EQ(
      invoke(host, "plugin:__keel|get_channel_data", {{"id", 1}}),
      json({{"error", "plugin:__keel|get_channel_data: this page has no channel with id 1"}}));
  // The same page is stopped here before the command runs, so the error has the access check's
  // wording and no title leaks into it.
  EXPECT_EQ(invoke(host, "plugin:window|title"),
            json({{"error", "Command plugin:window|title not allowed by ACL"}}));
}

}  // namespace
