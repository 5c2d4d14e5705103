// The program launched while it runs, on a session bus of the test's own, and without one.

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "child_process.hpp"
#include "session_bus.hpp"
#include "startup_notices.hpp"
#include "x11_display.hpp"

using namespace std::chrono_literals;

namespace {

TEST(SingleInstance, ASecondLaunchEndsAndBringsTheFirstWindowForward) {
  live::X11Display x11;
  live::SessionBus bus;
  live::ChildProcess first(CORVANE_BINARY, {}, bus.env());
  auto windows = x11.wait_for_windows(first.pid(), 60s);
  ASSERT_EQ(windows.size(), 1u) << first.stderr_text();
  x11.drop_focus();
  ASSERT_FALSE(x11.has_focus(windows.front().id));

  live::ChildProcess second(CORVANE_BINARY, {}, bus.env());
  EXPECT_EQ(second.wait_exit(60s), 0) << second.stderr_text();
  EXPECT_EQ(second.stderr_text(), "");
  EXPECT_TRUE(x11.wait_for_focus(windows.front().id, 10s));
  EXPECT_TRUE(first.running());
  EXPECT_EQ(x11.windows_of(first.pid()).size(), 1u);

  // Once the first has ended, a launch runs again.
  x11.request_close(windows.front().id);
  ASSERT_EQ(first.wait_exit(60s), 0) << first.stderr_text();
  live::ChildProcess third(CORVANE_BINARY, {}, bus.env());
  EXPECT_EQ(x11.wait_for_windows(third.pid(), 60s).size(), 1u) << third.stderr_text();
}

// The launcher follows the second launch by its startup notification until the running instance
// ends it, as a launch that shows its own window would: its busy cursor then stops.
TEST(SingleInstance, ASecondLaunchsStartupNotificationIsCompleted) {
  live::X11Display x11;
  live::SessionBus bus;
  live::ChildProcess first(CORVANE_BINARY, {}, bus.env());
  auto windows = x11.wait_for_windows(first.pid(), 60s);
  ASSERT_EQ(windows.size(), 1u) << first.stderr_text();

  live::StartupNotices notices;
  auto env = bus.env();
  env["DESKTOP_STARTUP_ID"] = "launcher-1234-test_TIME42";
  live::ChildProcess second(CORVANE_BINARY, {}, env);
  EXPECT_EQ(second.wait_exit(60s), 0) << second.stderr_text();
  EXPECT_TRUE(notices.wait_for_removal("launcher-1234-test_TIME42", 30s)) << first.stderr_text();
  EXPECT_TRUE(first.running());
}

// The second launch reaches the first while it is still starting, before its window has a web
// view: the window is brought forward all the same once it has one.
TEST(SingleInstance, ALaunchWhileTheFirstStartsBringsItsWindowForward) {
  live::X11Display x11;
  live::SessionBus bus;
  live::ChildProcess first(CORVANE_BINARY, {}, bus.env());
  ASSERT_TRUE(bus.wait_for_owner(CORVANE_IDENTIFIER, 30s)) << first.stderr_text();
  // Held just after it claimed the name, so that the second launch is surely early.
  kill(first.pid(), SIGSTOP);
  live::ChildProcess second(CORVANE_BINARY, {}, bus.env());
  std::this_thread::sleep_for(1s);
  kill(first.pid(), SIGCONT);
  EXPECT_EQ(second.wait_exit(60s), 0) << second.stderr_text();
  auto windows = x11.wait_for_windows(first.pid(), 60s);
  ASSERT_EQ(windows.size(), 1u) << first.stderr_text();
  // Nothing else focuses it: on this display a new window does not take the focus.
  EXPECT_TRUE(x11.wait_for_focus(windows.front().id, 10s));
}

// Launches at the same instant race for the name: one wins and shows the one window, and every
// other hands over to it and ends.
TEST(SingleInstance, LaunchesAtTheSameInstantMakeExactlyOneWindow) {
  live::X11Display x11;
  live::SessionBus bus;
  std::vector<std::unique_ptr<live::ChildProcess>> launches;
  for (int i = 0; i < 4; ++i) {
    launches.push_back(std::make_unique<live::ChildProcess>(CORVANE_BINARY,
                                                            std::vector<std::string>{}, bus.env()));
  }
  std::vector<live::ChildProcess*> running;
  for (int round = 0; round < 600; ++round) {
    running.clear();
    for (auto& launch : launches) {
      if (launch->running()) running.push_back(launch.get());
    }
    if (running.size() <= 1) break;
    std::this_thread::sleep_for(100ms);
  }
  ASSERT_EQ(running.size(), 1u);
  auto windows = x11.wait_for_windows(running.front()->pid(), 60s);
  ASSERT_EQ(windows.size(), 1u) << running.front()->stderr_text();
  for (auto& launch : launches) {
    if (launch.get() == running.front()) continue;
    EXPECT_EQ(launch->wait_exit(0s), 0) << launch->stderr_text();
    EXPECT_EQ(launch->stderr_text(), "");
  }
  x11.request_close(windows.front().id);
  EXPECT_EQ(running.front()->wait_exit(60s), 0) << running.front()->stderr_text();
}

TEST(SingleInstance, WithoutASessionBusEveryLaunchRuns) {
  live::X11Display x11;
  live::ChildProcess first(CORVANE_BINARY, {});
  live::ChildProcess second(CORVANE_BINARY, {});
  EXPECT_EQ(x11.wait_for_windows(first.pid(), 60s).size(), 1u) << first.stderr_text();
  EXPECT_EQ(x11.wait_for_windows(second.pid(), 60s).size(), 1u) << second.stderr_text();
}

}  // namespace
