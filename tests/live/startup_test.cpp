#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "child_process.hpp"
#include "corvane/window_icon.hpp"
#include "x11_display.hpp"

using namespace std::chrono_literals;

namespace {

struct Expected {
  const char* name;
  std::vector<std::string> args;
  std::map<std::string, std::string> env;
  int scale;
};

class MainWindow : public ::testing::TestWithParam<Expected> {};

// The window a user sees: one, titled, sized in logical pixels, centred, closable.
TEST_P(MainWindow, OpensCentredAndClosesWithStatusZero) {
  const auto& expected = GetParam();
  live::X11Display x11;
  live::ChildProcess corvane(CORVANE_BINARY, expected.args, expected.env);

  auto windows = x11.wait_for_windows(corvane.pid(), 60s);
  ASSERT_EQ(windows.size(), 1u) << corvane.stderr_text();
  const auto& window = windows.front();
  EXPECT_EQ(window.title, "Corvane");
  EXPECT_EQ(window.width, 1100 * expected.scale);
  EXPECT_EQ(window.height, 800 * expected.scale);
  auto screen = x11.screen();
  EXPECT_EQ(window.x, (screen.width - window.width) / 2);
  EXPECT_EQ(window.y, (screen.height - window.height) / 2);
  EXPECT_EQ(x11.min_size(window.id), (live::Size{380 * expected.scale, 560 * expected.scale}));
  EXPECT_FALSE(x11.max_size(window.id)) << "the window has no upper size limit";

  x11.request_close(window.id);
  EXPECT_EQ(corvane.wait_exit(60s), 0) << corvane.stderr_text();
}

INSTANTIATE_TEST_SUITE_P(Startup, MainWindow,
                         ::testing::Values(Expected{"plain", {}, {}, 1},
                                           Expected{"arguments_ignored",
                                                    {"--help", "--version",
                                                     "https://example.invalid/", "-x"},
                                                    {},
                                                    1},
                                           Expected{"scale_two", {}, {{"GDK_SCALE", "2"}}, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

// The README's first command: whatever the Makefile's `run` target executes once the build is
// done must open the window and end with status 0 when it is closed.
TEST(Startup, MakeRunOpensTheWindow) {
  // -o build: the build is current (ctest runs from it); print only run's own recipe.
  std::string recipe = live::command_output(
      {"make", "--no-print-directory", "-s", "-n", "-o", "build", "-C", CORVANE_SOURCE_DIR, "run"});
  while (!recipe.empty() && recipe.back() == '\n')
    recipe.pop_back();
  ASSERT_FALSE(recipe.empty());
  ASSERT_EQ(recipe.find('\n'), std::string::npos) << "one command expected:\n" << recipe;

  live::X11Display x11;
  // exec keeps the pid, which is how the window is matched to the process.
  live::ChildProcess run("/bin/sh", {"-c", "cd '" CORVANE_SOURCE_DIR "' && exec " + recipe});
  auto windows = x11.wait_for_windows(run.pid(), 60s);
  ASSERT_EQ(windows.size(), 1u) << recipe << "\n" << run.stderr_text();
  EXPECT_EQ(windows.front().title, "Corvane");
  x11.request_close(windows.front().id);
  EXPECT_EQ(run.wait_exit(60s), 0) << run.stderr_text();
}

// Xvfb runs no window manager, which is what hands out the focus; the window must ask for it.
TEST(Startup, AsksForTheKeyboardFocus) {
  live::X11Display x11;
  live::ChildProcess corvane(CORVANE_BINARY, {});
  auto windows = x11.wait_for_windows(corvane.pid(), 60s);
  ASSERT_EQ(windows.size(), 1u) << corvane.stderr_text();
  EXPECT_TRUE(x11.asks_for_focus(windows.front().id));
}

// The window shows the product's 32 x 32 icon, with its other sizes for the desktop to pick from by
// its scale, and names itself as the desktop entry expects.
TEST(Startup, CarriesTheDefaultWindowIconAndClass) {
  live::X11Display x11;
  live::ChildProcess corvane(CORVANE_BINARY, {});
  auto windows = x11.wait_for_windows(corvane.pid(), 60s);
  ASSERT_EQ(windows.size(), 1u) << corvane.stderr_text();
  EXPECT_EQ(x11.wm_class(windows.front().id), CORVANE_IDENTIFIER "/" CORVANE_IDENTIFIER);

  auto icon = x11.icon(windows.front().id);
  keel::Image expected = corvane_window_icon();
  // Width, height and pixels, one image after another.
  std::vector<std::pair<unsigned long, unsigned long>> sizes;
  for (size_t at = 0; at + 2 <= icon.size(); at += 2 + icon[at] * icon[at + 1])
    sizes.emplace_back(icon[at], icon[at + 1]);
  std::vector<std::pair<unsigned long, unsigned long>> expected_sizes{{32, 32}};
  for (const auto& image : corvane_window_icon_sizes())
    expected_sizes.emplace_back(image.width, image.height);
  ASSERT_EQ(sizes, expected_sizes);
  for (size_t i = 0; i < 32 * 32; ++i) {
    const uint8_t* p = &expected.rgba[i * 4];
    unsigned long argb =
        (static_cast<unsigned long>(p[3]) << 24) | (p[0] << 16) | (p[1] << 8) | p[2];
    ASSERT_EQ(icon[2 + i], argb) << "pixel " << i;
  }
}

// A home URL that does not parse: the context thread's report, then the main thread's line,
// status 101 and never a window.
TEST(Startup, UnparsableHomeUrlIsFatal) {
  live::X11Display x11;
  live::ChildProcess corvane(CORVANE_BAD_HOME_BINARY, {});
  auto status = corvane.wait_exit(60s);
  EXPECT_EQ(status, 101);
  EXPECT_TRUE(x11.windows_of(corvane.pid()).empty());
  std::string err = corvane.stderr_text();
  auto report = err.find("thread 'create generated application context' failed at ");
  auto line = err.find("failed to create the generated application context\n");
  ASSERT_NE(report, std::string::npos) << err;
  EXPECT_NE(err.find("is not a valid URL", report), std::string::npos) << err;
  ASSERT_NE(line, std::string::npos) << err;
  EXPECT_LT(report, line);
}

}  // namespace
