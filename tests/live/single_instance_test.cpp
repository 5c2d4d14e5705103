// The program launched while it runs, on a session bus of the test's own, and without one.

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <thread>

#include "child_process.hpp"
#include "session_bus.hpp"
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

TEST(SingleInstance, WithoutASessionBusEveryLaunchRuns) {
  live::X11Display x11;
  live::ChildProcess first(CORVANE_BINARY, {});
  live::ChildProcess second(CORVANE_BINARY, {});
  EXPECT_EQ(x11.wait_for_windows(first.pid(), 60s).size(), 1u) << first.stderr_text();
  EXPECT_EQ(x11.wait_for_windows(second.pid(), 60s).size(), 1u) << second.stderr_text();
}

}  // namespace
