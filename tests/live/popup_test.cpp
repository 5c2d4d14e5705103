// Popups that pages open with window.open, in the real web engine: clicked with xdotool as a
// user would, since the engine opens a popup only for a user's action.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "keel_host_client.hpp"
#include "loopback_server.hpp"
#include "x11_display.hpp"

using namespace std::chrono_literals;

namespace {

// Fills the page with one button, so that a click anywhere presses it.
constexpr const char* kWholePageButton =
    "<style>html, body, button { margin: 0; width: 100%; height: 100%; }</style>";

// The home page opens a popup on a click and keeps what the popup posts to it.
std::string opener_page(const std::string& popup_address) {
  return std::string("<!doctype html><title>home</title>") + kWholePageButton +
         R"(<button id="open">open</button><script>
    window.posted = [];
    addEventListener("message", (event) => {
      if (event.source === window.popup) posted.push(event.data);
    });
    document.querySelector("#open").onclick = () => {
      window.popup = window.open(")" +
         popup_address + R"(", "signin", "width=420,height=380");
    };
  </script>)";
}

// The popup says hello to its opener, tries a popup of its own on a click and reports how
// that went, and closes when its opener says so.
const std::string kPopupPage = std::string("<!doctype html><title>Sign in</title>") +
                               kWholePageButton + R"(<button id="again">again</button><script>
    window.opener.postMessage({hello: location.pathname}, "*");
    document.querySelector("#again").onclick = () => {
      const nested = window.open("/nested", "", "width=300,height=300");
      window.opener.postMessage({nested_refused: nested === null}, "*");
    };
    addEventListener("message", (event) => {
      if (event.source === window.opener && event.data === "close") window.close();
    });
  </script>)";

const std::string kAsk = R"js(
  try { return {ok: await window.__keel_bridge__.invoke("greet", {name: "popup"})}; }
  catch (error) { return {error: String(error)}; }
)js";

void click_in(const live::TopLevel& window, int x = 60, int y = 60) {
  std::string id = std::to_string(window.id);
  std::string command = "xdotool windowfocus --sync " + id + " mousemove --window " + id + " " +
                        std::to_string(x) + " " + std::to_string(y) + " click 1";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

// The host's windows once there are `count` of them, or the last ones seen.
std::vector<live::TopLevel> windows_when(live::X11Display& x11, pid_t pid, size_t count) {
  std::vector<live::TopLevel> windows;
  for (int i = 0; i < 300; ++i) {
    windows = x11.wait_for_windows(pid, 2s);
    if (windows.size() == count) break;
  }
  return windows;
}

// The host's window titled `title` once its page has set that title, or nothing.
std::optional<live::TopLevel> titled(live::X11Display& x11, pid_t pid, const std::string& title) {
  return x11.wait_for_window(
      pid, [&](const live::TopLevel& window) { return window.title == title; }, 60s);
}

// The shell's own lines on stderr ("keel: ..."), such as a bridge that failed to install.
std::string keel_lines(const live::KeelHost& host) {
  std::istringstream text(host.stderr_text());
  std::string lines;
  for (std::string line; std::getline(text, line);) {
    if (line.starts_with("keel: ")) lines += line + "\n";
  }
  return lines;
}

// What the popup has posted to the opener once `count` messages have come.
nlohmann::json posted_when(live::KeelHost& host, size_t count) {
  return host.run(R"js(
    for (let i = 0; i < 200 && posted.length < )js" +
                  std::to_string(count) + R"js(; i++)
      await new Promise((done) => setTimeout(done, 50));
    return posted;
  )js");
}

// The host showing the opener page, its popup opened by a click.
struct OpenedPopup {
  OpenedPopup(const std::string& label, const std::string& home,
              const std::vector<std::pair<std::string, std::string>>& files = {})
      : host(label, home, files) {
    host.wait_loaded(home);
    auto windows = windows_when(x11, host.pid(), 1);
    if (windows.size() != 1) throw std::runtime_error("the host shows no single window");
    opener = windows.front();
    click_in(opener);
    windows_when(x11, host.pid(), 2);
    if (auto found = titled(x11, host.pid(), "Sign in")) popup = *found;
  }
  live::X11Display x11;
  live::KeelHost host;
  live::TopLevel opener;
  live::TopLevel popup;
};

TEST(Popup, OpensPostsBackToItsOpenerAndCloses) {
  live::LoopbackServer server;
  server.page("/", opener_page("/popup"));
  server.page("/popup", kPopupPage);
  server.page("/nested", "<!doctype html><title>nested</title>");
  OpenedPopup opened("main", server.url("/"));
  auto& [x11, host, opener, popup] = opened;
  ASSERT_NE(popup.id, 0u) << "no window titled by the popup's page";
  // Sized as the page asked.
  EXPECT_EQ(popup.width, 420);
  EXPECT_EQ(popup.height, 380);
  EXPECT_EQ(posted_when(host, 1), nlohmann::json::parse(R"([{"hello": "/popup"}])"));
  // The popup's bridge is installed once, quietly, and refuses its remote page every command.
  EXPECT_EQ(host.run_in("popup-1", kAsk),
            nlohmann::json({{"error", "Command greet not allowed by ACL"}}));
  EXPECT_EQ(keel_lines(host), "");

  // A popup's own popup is refused: one level only.
  click_in(popup);
  EXPECT_EQ(posted_when(host, 2)[1], nlohmann::json::parse(R"({"nested_refused": true})"));
  EXPECT_EQ(x11.windows_of(host.pid()).size(), 2u);

  // The page closes its window, and only that one.
  host.run("popup.postMessage('close', '*');");
  auto windows = windows_when(x11, host.pid(), 1);
  ASSERT_EQ(windows.size(), 1u);
  EXPECT_EQ(windows.front().id, opener.id);
  EXPECT_EQ(host.run(R"js(
    for (let i = 0; i < 100 && !popup.closed; i++)
      await new Promise((done) => setTimeout(done, 50));
    return popup.closed;
  )js"),
            true);
}

// The opener's own files in a popup are still remote to the bridge: its window is a popup.
TEST(Popup, ItsPagesAreRefusedEveryCommandWhateverTheyLoad) {
  OpenedPopup opened("main", "keel://localhost/home.html",
                     {{"/home.html", opener_page("/popup.html")}, {"/popup.html", kPopupPage}});
  auto& host = opened.host;
  ASSERT_NE(opened.popup.id, 0u) << "no window titled by the popup's page";
  auto labels = host.run_in("popup-1", "return location.href;");
  EXPECT_EQ(labels, "keel://localhost/popup.html");
  // The same page in the defined window may greet; in the popup it may not.
  EXPECT_TRUE(host.run(kAsk).contains("ok")) << host.run(kAsk);
  EXPECT_EQ(host.run_in("popup-1", kAsk),
            nlohmann::json({{"error", "Command greet not allowed by ACL"}}));
  EXPECT_EQ(keel_lines(host), "");
}

// A link that asks for a new window is still the opener's: taken over, not a popup.
TEST(Popup, LinkClicksTakenOverByTheOpenerOpenNoPopup) {
  live::LoopbackServer server;
  server.page("/", R"html(<!doctype html><title>home</title>
    <style>html, body { margin: 0; } a, button { display: block; width: 100%; height: 300px; }
    </style>
    <a target="_blank" href="/linked">link</a>
    <button onclick="window.open('/popup', '', 'width=420,height=380')">open</button>)html");
  server.page("/linked", "<!doctype html><title>Linked</title>");
  server.page("/popup", kPopupPage);
  std::string home = server.url("/");
  live::X11Display x11;
  live::KeelHost host("main", home);
  host.wait_loaded(home);
  auto windows = windows_when(x11, host.pid(), 1);
  ASSERT_EQ(windows.size(), 1u);
  auto opener = windows.front();

  click_in(opener, 60, 150);
  // The link's click comes first: had it opened a window, that one would be here too.
  click_in(opener, 60, 450);
  windows = windows_when(x11, host.pid(), 2);
  EXPECT_EQ(windows.size(), 2u);
  // The popup's page sets its title once loaded; a window of the link would be here already.
  EXPECT_TRUE(titled(x11, host.pid(), "Sign in"));
  EXPECT_EQ(std::count_if(windows.begin(), windows.end(),
                          [](const live::TopLevel& window) { return window.title == "Linked"; }),
            0);
  EXPECT_EQ(host.run("return location.href;"), home);
}

TEST(Popup, ClosingTheOpenersWindowEndsTheProgramWithItsPopup) {
  live::LoopbackServer server;
  server.page("/", opener_page("/popup"));
  server.page("/popup", kPopupPage);
  OpenedPopup opened("main", server.url("/"));
  ASSERT_NE(opened.popup.id, 0u) << "no window titled by the popup's page";

  // Closing the popup by hand leaves the program running.
  opened.x11.request_close(opened.popup.id);
  ASSERT_EQ(windows_when(opened.x11, opened.host.pid(), 1).size(), 1u);
  EXPECT_FALSE(opened.host.wait_exit(500ms));

  click_in(opened.opener);
  auto windows = windows_when(opened.x11, opened.host.pid(), 2);
  ASSERT_EQ(windows.size(), 2u);
  opened.x11.request_close(opened.opener.id);
  EXPECT_EQ(opened.host.wait_exit(30s), 0);
  EXPECT_TRUE(opened.x11.windows_of(opened.host.pid()).empty());
}

}  // namespace
