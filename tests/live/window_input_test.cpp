// A window's keys and mouse buttons in the real web engine, typed and clicked with xdotool as a
// user would, on loopback pages.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "keel_host_client.hpp"
#include "loopback_server.hpp"
#include "x11_display.hpp"

using namespace std::chrono_literals;

namespace {

// One window of the host, given the keyboard focus before each input.
class HostWindow {
 public:
  HostWindow(live::X11Display& x11, live::KeelHost& host) {
    auto windows = x11.wait_for_windows(host.pid(), 30s);
    if (windows.size() != 1) throw std::runtime_error("the host shows no single window");
    id_ = std::to_string(windows.front().id);
  }
  // `input`: xdotool commands for the focused window, "key ctrl+f" or "type apple".
  void send(const std::string& input) const {
    ASSERT_EQ(std::system(("xdotool windowfocus --sync " + id_ + " " + input).c_str()), 0) << input;
  }
  void click(int button) const { click_at(200, 200, button); }
  void click_at(int x, int y, int button) const {
    send("mousemove --window " + id_ + " " + std::to_string(x) + " " + std::to_string(y) +
         " click " + std::to_string(button));
  }

 private:
  std::string id_;
};

// The named widget's state once it exists and `done` holds for it, or its last state.
nlohmann::json widget_when(live::KeelHost& host, const std::string& name,
                           const std::function<bool(const nlohmann::json&)>& done) {
  nlohmann::json state;
  for (int i = 0; i < 200; ++i) {
    state = host.widget(name);
    if (state.is_object() && done(state)) break;
    std::this_thread::sleep_for(50ms);
  }
  return state;
}

nlohmann::json matches_when(live::KeelHost& host, const std::string& text) {
  return widget_when(host, "keel-find-matches",
                     [&](const nlohmann::json& state) { return state["text"] == text; });
}

bool shown(const nlohmann::json& state) {
  return state["shown"] == true;
}

bool hidden(const nlohmann::json& state) {
  return state["shown"] == false;
}

// The host showing one loopback page in its window.
struct OnePage {
  explicit OnePage(std::string html)
      : server(std::move(html)), home(server.url("/")), host("main", home) {
    host.wait_loaded(home);
  }
  live::X11Display x11;
  live::LoopbackServer server;
  std::string home;
  live::KeelHost host;
  HostWindow window{x11, host};
};

const char* kFruit =
    "<!doctype html><title>fruit</title><p>apple</p><p>Apple pie</p><p>pineapple</p>"
    "<p>banana</p><input id='field'>";

TEST(WindowInput, ControlFFindsAndCountsMatchesAndEscapeCloses) {
  OnePage page(kFruit);
  auto [host, window, home] = std::tie(page.host, page.window, page.home);
  // Made only when first opened.
  ASSERT_TRUE(host.widget("keel-find-entry").is_null());

  window.send("key ctrl+f");
  EXPECT_EQ(widget_when(host, "keel-find-entry", shown)["shown"], true);
  window.send("type --delay 20 apple");
  EXPECT_EQ(matches_when(host, "3 matches")["text"], "3 matches");
  window.send("type --delay 20 ' pie'");
  EXPECT_EQ(matches_when(host, "1 match")["text"], "1 match");
  window.send("key ctrl+a type --delay 20 cherry");
  EXPECT_EQ(matches_when(host, "No matches")["text"], "No matches");

  window.send("key Escape");
  EXPECT_EQ(widget_when(host, "keel-find-entry", hidden)["shown"], false);
  // The keyboard is the page's again.
  host.run("document.querySelector('#field').focus();");
  window.send("type --delay 20 typed");
  EXPECT_EQ(host.run(R"js(
    for (let i = 0; i < 100 && document.querySelector("#field").value !== "typed"; i++)
      await new Promise((done) => setTimeout(done, 50));
    return document.querySelector("#field").value;
  )js"),
            "typed");

  // Opened again, it finds what it found before, and typing replaces it.
  window.send("key ctrl+f");
  EXPECT_EQ(widget_when(host, "keel-find-entry", shown)["text"], "cherry");
  EXPECT_EQ(matches_when(host, "No matches")["text"], "No matches");
  window.send("type --delay 20 banana");
  // "b" alone has one match too: the count is judged once the whole word is in.
  EXPECT_EQ(
      widget_when(host, "keel-find-entry",
                  [](const nlohmann::json& state) { return state["text"] == "banana"; })["text"],
      "banana");
  EXPECT_EQ(matches_when(host, "1 match")["text"], "1 match");
}

TEST(WindowInput, APageWithAFindOfItsOwnKeepsControlF) {
  OnePage page(R"(<!doctype html><title>own find</title><script>
    addEventListener("keydown", (event) => {
      if (event.ctrlKey && event.key === "f") { event.preventDefault(); document.title = "found"; }
    });
  </script>)");
  auto [host, window, home] = std::tie(page.host, page.window, page.home);
  window.send("key ctrl+f");
  EXPECT_EQ(host.run(R"js(
    for (let i = 0; i < 100 && document.title !== "found"; i++)
      await new Promise((done) => setTimeout(done, 50));
    return document.title;
  )js"),
            "found");
  // The engine has answered the key by now: the page's answer came before this one.
  EXPECT_TRUE(host.widget("keel-find-entry").is_null());
  // Other keys go on to the window.
  window.send("key F5");
  host.wait_loaded(home);
  EXPECT_EQ(host.run("return document.title;"), "own find");
}

TEST(WindowInput, ControlWClosesTheWindowAndEndsTheProgram) {
  OnePage page(kFruit);
  page.window.send("key ctrl+w");
  EXPECT_EQ(page.host.wait_exit(30s), 0) << page.host.stderr_text();
}

// Control+W closes the window that has the keyboard, a popup; Control+Q every window, and with
// them the program, as closing each would.
TEST(WindowInput, ControlWClosesThePopupAndControlQTheProgram) {
  OnePage page(kFruit);
  auto opener = page.x11.windows_of(page.host.pid()).front().id;
  page.host.run("window.open('/', 'popup', 'width=300,height=300');");
  page.host.wait_loaded(page.home);
  Window popup = 0;
  for (int i = 0; i < 200 && !popup; ++i) {
    for (const auto& window : page.x11.windows_of(page.host.pid())) {
      if (window.id != opener) popup = window.id;
    }
    if (!popup) std::this_thread::sleep_for(50ms);
  }
  ASSERT_NE(popup, 0u);
  ASSERT_EQ(
      std::system(("xdotool windowfocus --sync " + std::to_string(popup) + " key ctrl+w").c_str()),
      0);
  for (int i = 0; i < 200 && page.x11.windows_of(page.host.pid()).size() > 1; ++i)
    std::this_thread::sleep_for(50ms);
  auto left = page.x11.windows_of(page.host.pid());
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left.front().id, opener);

  page.host.run("window.open('/', 'popup', 'width=300,height=300');");
  page.host.wait_loaded(page.home);
  page.window.send("key ctrl+q");
  EXPECT_EQ(page.host.wait_exit(30s), 0) << page.host.stderr_text();
}

TEST(WindowInput, APageThatHandlesControlWItselfKeepsIt) {
  OnePage page(R"(<!doctype html><title>own close</title><script>
    addEventListener("keydown", (event) => {
      if (event.ctrlKey && event.key === "w") { event.preventDefault(); document.title = "kept"; }
    });
  </script>)");
  page.window.send("key ctrl+w");
  EXPECT_EQ(page.host.run(R"js(
    for (let i = 0; i < 100 && document.title !== "kept"; i++)
      await new Promise((done) => setTimeout(done, 50));
    return document.title;
  )js"),
            "kept");
  // The engine has answered the key by now, and the window is still there.
  EXPECT_EQ(page.host.run("return document.title;"), "kept");
  EXPECT_EQ(page.host.wait_exit(0s), std::nullopt);
  page.window.send("key ctrl+q");
  EXPECT_EQ(page.host.wait_exit(30s), 0) << page.host.stderr_text();
}

TEST(WindowInput, EnterAndShiftEnterGoToTheNextAndPreviousMatch) {
  OnePage page(
      "<!doctype html><title>marks</title><p id='a'>mark</p><p id='b'>mark</p>"
      "<p id='c'>mark</p>");
  auto [host, window, home] = std::tie(page.host, page.window, page.home);
  // Where the current match is: the paragraph that holds the selection the find made.
  auto current = [&](const std::string& expected) {
    return host.run(R"js(
      for (let i = 0; i < 100; i++) {
        const at = getSelection().anchorNode?.parentElement?.id;
        if (at === ")js" +
                    expected + R"js(") return at;
        await new Promise((done) => setTimeout(done, 50));
      }
      return getSelection().anchorNode?.parentElement?.id ?? null;
    )js");
  };

  // The page hears Ctrl+F first, so keys typed before the bar shows are still the page's.
  window.send("key ctrl+f");
  ASSERT_EQ(widget_when(host, "keel-find-entry", shown)["shown"], true);
  window.send("type --delay 20 mark");
  ASSERT_EQ(matches_when(host, "3 matches")["text"], "3 matches");
  EXPECT_EQ(current("a"), "a");
  window.send("key Return");
  EXPECT_EQ(current("b"), "b");
  window.send("key Return");
  EXPECT_EQ(current("c"), "c");
  window.send("key shift+Return");
  EXPECT_EQ(current("b"), "b");
}

TEST(WindowInput, ReloadKeysLoadThePageAgain) {
  OnePage page(kFruit);
  auto [host, window, home] = std::tie(page.host, page.window, page.home);
  for (const char* key : {"F5", "ctrl+r", "ctrl+shift+r", "ctrl+F5"}) {
    ASSERT_EQ(host.run("window.marked = true; return document.title;"), "fruit");
    window.send(std::string("key ") + key);
    host.wait_loaded(home);
    EXPECT_EQ(host.run("return [document.title, window.marked === true];"),
              nlohmann::json({"fruit", false}))
        << key;
  }
}

TEST(WindowInput, AltArrowsAndTheMouseSideButtonsGoBackAndForward) {
  live::X11Display x11;
  live::LoopbackServer server;
  server.page("/one", "<!doctype html><title>one</title><p>one</p>");
  server.page("/two", "<!doctype html><title>two</title><p>two</p>");
  std::string one = server.url("/one"), two = server.url("/two");
  live::KeelHost host("main", one);
  host.wait_loaded(one);
  host.run("location.href = '/two';");
  host.wait_loaded(two);
  HostWindow window(x11, host);

  window.send("key alt+Left");
  host.wait_loaded(one);
  EXPECT_EQ(host.run("return document.title;"), "one");
  window.send("key alt+Right");
  host.wait_loaded(two);
  EXPECT_EQ(host.run("return document.title;"), "two");
  window.click(8);
  host.wait_loaded(one);
  EXPECT_EQ(host.run("return document.title;"), "one");
  window.click(9);
  host.wait_loaded(two);
  EXPECT_EQ(host.run("return document.title;"), "two");
}

TEST(WindowInput, TheContextMenuOfALinkOffersNoWindowAndNoDownload) {
  OnePage page(
      "<!doctype html><title>link</title><style>a { display: block; font-size: 200px; }</style>"
      "<a href='/elsewhere'>link</a>");
  page.window.click_at(100, 100, 3);
  auto entries = page.host.wait_event("context-menu")["entries"];
  EXPECT_NE(std::find(entries.begin(), entries.end(), "open-link"), entries.end()) << entries;
  EXPECT_NE(std::find(entries.begin(), entries.end(), "copy-link-to-clipboard"), entries.end())
      << entries;
  for (const char* nowhere :
       {"open-link-in-new-window", "download-link-to-disk", "inspect-element"}) {
    EXPECT_EQ(std::find(entries.begin(), entries.end(), nowhere), entries.end()) << nowhere;
  }
}

// The desktop's languages as a program reads them from its environment.
class DesktopLanguages {
 public:
  explicit DesktopLanguages(const std::map<std::string, std::string>& variables) {
    for (const auto& [name, value] : variables) {
      if (const char* old = std::getenv(name.c_str())) saved_[name] = old;
      setenv(name.c_str(), value.c_str(), 1);
    }
    for (const auto& [name, value] : variables)
      names_.push_back(name);
  }
  ~DesktopLanguages() {
    for (const auto& name : names_) {
      if (auto found = saved_.find(name); found != saved_.end()) {
        setenv(name.c_str(), found->second.c_str(), 1);
      } else {
        unsetenv(name.c_str());
      }
    }
  }

 private:
  std::vector<std::string> names_;
  std::map<std::string, std::string> saved_;
};

// Pages are given the desktop's languages, and spelling is checked in those that have a
// dictionary; a locale that names no language gives US English, never the locale's own name.
TEST(WindowInput, PagesAndSpellingHaveTheDesktopsLanguagesOrUsEnglish) {
  live::LoopbackServer server("<!doctype html><title>spelling</title><textarea></textarea>");
  std::string home = server.url("/");
  const char* kLanguage =
      "return [navigator.language, new Intl.NumberFormat().resolvedOptions().locale];";
  {
    // No dictionary for the first; the American English one is installed with the tests.
    DesktopLanguages languages({{"LANGUAGE", "de_AT:en_US"}, {"LANG", "en_US.UTF-8"}});
    live::KeelHost host("main", home);
    host.wait_loaded(home);
    EXPECT_EQ(host.run(kLanguage), nlohmann::json({"de-AT", "de-AT"}));
    EXPECT_EQ(host.spelling(), nlohmann::json({{"enabled", true}, {"languages", {"en_US"}}}));
  }
  {
    // A minimal install's or a container's locale.
    DesktopLanguages languages(
        {{"LANGUAGE", ""}, {"LC_ALL", ""}, {"LC_MESSAGES", ""}, {"LANG", "C.UTF-8"}});
    live::KeelHost host("main", home);
    host.wait_loaded(home);
    EXPECT_EQ(host.run(kLanguage), nlohmann::json({"en-US", "en-US"}));
    EXPECT_EQ(host.spelling(), nlohmann::json({{"enabled", true}, {"languages", {"en_US"}}}));
  }
}

}  // namespace
