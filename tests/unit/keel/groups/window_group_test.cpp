/*
 * Runs the window and web view commands against a fake desktop held in plain fields. A test sets
 * windows, screens, views or the pointer, sends a command through `call`, and checks the JSON
 * reply or what the command changed in the fake. A query without a `label` is about the caller's
 * own window or web view. The groups read the fake at each call, so changes made halfway through a
 * test count from the next command on.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "group_calls.hpp"
#include "groups/groups.hpp"
#include "no_shell.hpp"

namespace {

using keel::Monitor;
using keel::WebviewState;
using keel::WindowState;
using nlohmann::json;

// A desktop of plain windows, screens and web views, without decoders or menus.
class FakeShell final : public NoShell {
 public:
  // The transparent comparison lets `find` take a `string_view` without building a string. The map
  // also keeps the labels sorted, which fixes the order `window_labels` gives.
  std::map<std::string, WindowState, std::less<>> windows;
  std::vector<Monitor> screens;
  // Empty means the position is not known, which is different from a pointer at 0, 0.
  std::optional<keel::PhysicalPosition> pointer;
  std::vector<WebviewState> views;
  std::vector<std::string> devtools_toggled;
  // Web views whose label is listed here refuse to toggle their developer tools.
  std::vector<std::string> devtools_off;

  std::vector<std::string> window_labels() const override {
    std::vector<std::string> labels;
    for (const auto& [label, state] : windows)
      labels.push_back(label);
    return labels;
  }
  std::optional<WindowState> window_state(std::string_view label) const override {
    auto found = windows.find(label);
    if (found == windows.end()) return std::nullopt;
    return found->second;
  }
  // Flips the state even for a window that is not resizable. A test that such a window stays as it
  // was therefore proves that the command checks first, not the shell.
  bool toggle_maximize(std::string_view label) override {
    auto found = windows.find(label);
    if (found == windows.end()) return false;
    found->second.maximized = !found->second.maximized;
    return true;
  }
  std::vector<Monitor> monitors() const override { return screens; }
  // The first screen counts as the primary one, so the order of `screens` matters to the tests.
  std::optional<Monitor> primary_monitor() const override {
    if (screens.empty()) return std::nullopt;
    return screens.front();
  }
  std::optional<keel::PhysicalPosition> cursor_position() const override { return pointer; }
  std::vector<WebviewState> webviews() const override { return views; }
  std::optional<keel::Error> toggle_devtools(std::string_view label) override {
    // A refused toggle returns before it is recorded, so `devtools_toggled` lists successful ones
    // only.
    if (std::ranges::find(devtools_off, label) != devtools_off.end()) {
      return keel::Error{"the developer tools of \"" + std::string(label) + "\" are off"};
    }
    devtools_toggled.emplace_back(label);
    return std::nullopt;
  }
};

// Makes a screen 1080 high whose work area starts 32 pixels lower, so it is 1080 - 32 = 1048 high.
Monitor screen(std::string name, int32_t x, uint32_t width, double scale) {
  Monitor m;
  m.name = std::move(name);
  m.position = {x, 0};
  m.size = {width, 1080};
  m.scale_factor = scale;
  m.work_position = {x, 32};
  m.work_size = {width, 1048};
  return m;
}

class WindowGroup : public ::testing::Test {
 protected:
  // The positions and sizes of `main` are all different numbers, so a command that mixes up inner
  // with outer or width with height is caught.
  WindowGroup() {
    WindowState main;
    main.title = "Corvane";
    main.scale_factor = 2;
    main.inner_position = {420, 160};
    main.outer_position = {410, 120};
    main.inner_size = {2200, 1600};
    main.outer_size = {2220, 1650};
    main.focused = true;
    main.theme = keel::Theme::dark;
    main.monitor = screen("DP-1", 0, 3840, 2);
    shell.windows["main"] = main;
    WindowState other;
    other.title = "Settings";
    // The one window that may not be resized, used by the queries and by the maximize test.
    other.resizable = false;
    shell.windows["settings"] = other;
    // The screens touch without overlapping: DP-1 covers x from 0 up to 3840, HDMI-1 from 3840 up
    // to 5760.
    shell.screens = {screen("DP-1", 0, 3840, 2), screen("HDMI-1", 3840, 1920, 1)};
  }

  // Must stay above `group`, which is made from it and is destroyed first.
  FakeShell shell;
  std::unique_ptr<keel::Plugin> group = keel::groups::make_window_group(shell);
};

TEST_F(WindowGroup, QueriesAnswerForTheSendingWindowUnlessALabelIsGiven) {
  EXPECT_EQ(value_of(call(*group, "title")), "Corvane");
  EXPECT_EQ(value_of(call(*group, "title", json{{"label", "settings"}})), "Settings");
  // The same answer as with the label, this time because the call comes from the window
  // `settings`.
  EXPECT_EQ(value_of(call(*group, "title", json::object(), "settings")), "Settings");
  EXPECT_EQ(value_of(call(*group, "is_resizable", json{{"label", "settings"}})), false);
  EXPECT_EQ(value_of(call(*group, "get_all_windows")), json({"main", "settings"}));
}

// Pins names and nesting of the replies, which scripts in the page rely on. Flags the fixture does
// not set, such as `is_decorated`, show the defaults of `WindowState`.
TEST_F(WindowGroup, AnswersInTheDocumentedShapes) {
  std::map<std::string, json> expected{
      {"scale_factor", 2.0},
      {"inner_position", {{"x", 420}, {"y", 160}}},
      {"outer_position", {{"x", 410}, {"y", 120}}},
      {"inner_size", {{"width", 2200}, {"height", 1600}}},
      {"outer_size", {{"width", 2220}, {"height", 1650}}},
      {"is_fullscreen", false},
      {"is_minimized", false},
      {"is_maximized", false},
      {"is_focused", true},
      {"is_decorated", true},
      {"is_maximizable", true},
      {"is_minimizable", true},
      {"is_closable", true},
      {"is_visible", true},
      {"is_enabled", true},
      {"is_always_on_top", false},
      {"theme", "dark"},
      {"activity_name", nullptr},
      {"scene_identifier", nullptr},
      {"current_monitor",
       {{"name", "DP-1"},
        {"size", {{"width", 3840}, {"height", 1080}}},
        {"position", {{"x", 0}, {"y", 0}}},
        {"scaleFactor", 2.0},
        {"workArea",
         {{"position", {{"x", 0}, {"y", 32}}}, {"size", {{"width", 3840}, {"height", 1048}}}}}}},
  };
  for (const auto& [command, value] : expected) {
    EXPECT_EQ(value_of(call(*group, command)), value) << command;
  }
}

// The label is checked before the command does its work: `activity_name` is null for a window that
// exists, but still an error for one that does not.
TEST_F(WindowGroup, AnUnknownLabelIsAnErrorForEveryWindowQuery) {
  for (const char* command : {"title", "inner_size", "is_visible", "theme", "current_monitor",
                              "activity_name", "internal_toggle_maximize"}) {
    EXPECT_EQ(error_of(call(*group, command, json{{"label", "nope"}})),
              "plugin:window|" + std::string(command) + ": no window is labelled \"nope\"");
  }
  EXPECT_EQ(error_of(call(*group, "title", json{{"label", 1}})),
            "plugin:window|title: argument \"label\" must be a string");
}

TEST_F(WindowGroup, MonitorsAreListedAndFoundByPointAndNullWhereThereIsNone) {
  // A window on no known monitor is a normal case, so the answer is null and not an error.
  shell.windows["main"].monitor.reset();
  EXPECT_EQ(value_of(call(*group, "current_monitor")), json());
  EXPECT_EQ(value_of(call(*group, "primary_monitor"))["name"], "DP-1");
  auto all = value_of(call(*group, "available_monitors"));
  ASSERT_TRUE(all.is_array());
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[1]["name"], "HDMI-1");

  // The coordinates are JSON so that a string can be sent too.
  auto at = [&](json x, json y) {
    return call(*group, "monitor_from_point", json{{"x", x}, {"y", y}});
  };
  // A screen includes its left and top edge but not its right and bottom one. So 3839.5 is still
  // on DP-1, 3840 is already on HDMI-1, and y may be 1079 but not 1080. Whole-number rounding of x
  // would put the first point on the wrong screen.
  EXPECT_EQ(value_of(at(3839.5, 10))["name"], "DP-1");
  EXPECT_EQ(value_of(at(3840, 1079))["name"], "HDMI-1");
  EXPECT_EQ(value_of(at(3840, 1080)), json());
  // Left of both screens; a conversion to an unsigned number would turn -1 into a huge one.
  EXPECT_EQ(value_of(at(-1, 0)), json());
  EXPECT_EQ(error_of(at("1", 0)),
            "plugin:window|monitor_from_point: argument \"x\" must be a number");

  // Without screens the single query gives null and the list an empty array.
  shell.screens.clear();
  EXPECT_EQ(value_of(call(*group, "primary_monitor")), json());
  EXPECT_EQ(value_of(call(*group, "available_monitors")), json::array());
}

TEST_F(WindowGroup, TheCursorPositionIsAnErrorUntilTheShellKnowsIt) {
  EXPECT_EQ(error_of(call(*group, "cursor_position")),
            "plugin:window|cursor_position: the pointer's position is unknown");
  // A negative coordinate is a valid position, as screens may lie left of or above the origin.
  shell.pointer = {{-5, 12}};
  EXPECT_EQ(value_of(call(*group, "cursor_position")), json({{"x", -5}, {"y", 12}}));
}

// For a window that cannot be resized the command succeeds and does nothing. The caller gets the
// same null as for a real toggle, so only the state shows the difference.
TEST_F(WindowGroup, ToggleMaximizeLeavesAWindowThatCannotBeResized) {
  EXPECT_EQ(value_of(call(*group, "internal_toggle_maximize")), json());
  EXPECT_TRUE(shell.windows["main"].maximized);
  EXPECT_EQ(value_of(call(*group, "internal_toggle_maximize")), json());
  EXPECT_FALSE(shell.windows["main"].maximized);
  EXPECT_EQ(value_of(call(*group, "internal_toggle_maximize", json{{"label", "settings"}})),
            json());
  EXPECT_FALSE(shell.windows["settings"].maximized);
}

// A command that is not offered still gets a reply, so a page that waits for one is not left
// hanging, and the window stays untouched.
TEST_F(WindowGroup, CommandsItDoesNotOfferAnswerThatTheyAreNotAvailable) {
  EXPECT_EQ(error_of(call(*group, "set_title", json{{"title", "x"}})),
            "plugin:window|set_title: not supported on this platform");
  EXPECT_EQ(shell.windows["main"].title, "Corvane");
}

class WebviewGroup : public ::testing::Test {
 protected:
  WebviewGroup() {
    // `side` lies inside the window `main`, so a command that confuses the label of a web view
    // with that of its window gives a wrong answer.
    shell.views = {{"main", "main", {0, 0}, {2200, 1600}},
                   {"side", "main", {2000, 0}, {200, 1600}}};
  }
  FakeShell shell;
  std::unique_ptr<keel::Plugin> group = keel::groups::make_webview_group(shell);
};

TEST_F(WebviewGroup, ListsAndMeasuresWebviews) {
  EXPECT_EQ(value_of(call(*group, "get_all_webviews")),
            json({{{"label", "main"}, {"windowLabel", "main"}},
                  {{"label", "side"}, {"windowLabel", "main"}}}));
  EXPECT_EQ(value_of(call(*group, "webview_size")), json({{"width", 2200}, {"height", 1600}}));
  EXPECT_EQ(value_of(call(*group, "webview_position", json{{"label", "side"}})),
            json({{"x", 2000}, {"y", 0}}));
  // With no label the caller's web view is used, here `side`.
  EXPECT_EQ(value_of(call(*group, "webview_position", json::object(), "side")),
            json({{"x", 2000}, {"y", 0}}));
  EXPECT_EQ(error_of(call(*group, "webview_size", json{{"label", "gone"}})),
            "plugin:webview|webview_size: no web view is labelled \"gone\"");
}

// The text of the shell's error reaches the page unchanged behind the command's name.
TEST_F(WebviewGroup, TogglesDevtoolsOrSaysWhyNot) {
  EXPECT_EQ(value_of(call(*group, "internal_toggle_devtools")), json());
  EXPECT_EQ(shell.devtools_toggled, std::vector<std::string>{"main"});
  shell.devtools_off = {"side"};
  EXPECT_EQ(error_of(call(*group, "internal_toggle_devtools", json{{"label", "side"}})),
            "plugin:webview|internal_toggle_devtools: the developer tools of \"side\" are off");
}

}  // namespace
