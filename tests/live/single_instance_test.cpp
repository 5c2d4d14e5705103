// The program launched while it runs, on a session bus of the test's own, and without one.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <thread>

#include "child_process.hpp"
#include "x11_display.hpp"

using namespace std::chrono_literals;

namespace {

// A private session bus that lives as long as the test.
class SessionBus {
 public:
  SessionBus()
      : socket_(std::filesystem::path(std::getenv("HOME")) / "session-bus"),
        daemon_(DBUS_DAEMON_PROGRAM, {"--session", "--nofork", "--nopidfile",
                                      "--address=unix:path=" + socket_.string()}) {
    for (int i = 0; i < 200 && !std::filesystem::exists(socket_); ++i)
      std::this_thread::sleep_for(50ms);
  }
  std::map<std::string, std::string> env() const {
    return {{"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + socket_.string()}};
  }

 private:
  std::filesystem::path socket_;
  live::ChildProcess daemon_;
};

bool focus_comes_to(live::X11Display& x11, Window window) {
  for (int i = 0; i < 200; ++i) {
    if (x11.has_focus(window)) return true;
    std::this_thread::sleep_for(50ms);
  }
  return false;
}

TEST(SingleInstance, ASecondLaunchEndsAndBringsTheFirstWindowForward) {
  live::X11Display x11;
  SessionBus bus;
  live::ChildProcess first(CORVANE_BINARY, {}, bus.env());
  auto windows = x11.wait_for_windows(first.pid(), 60s);
  ASSERT_EQ(windows.size(), 1u) << first.stderr_text();
  x11.drop_focus();
  ASSERT_FALSE(x11.has_focus(windows.front().id));

  live::ChildProcess second(CORVANE_BINARY, {}, bus.env());
  EXPECT_EQ(second.wait_exit(60s), 0) << second.stderr_text();
  EXPECT_EQ(second.stderr_text(), "");
  EXPECT_TRUE(focus_comes_to(x11, windows.front().id));
  EXPECT_TRUE(first.running());
  EXPECT_EQ(x11.windows_of(first.pid()).size(), 1u);

  // Once the first has ended, a launch runs again.
  x11.request_close(windows.front().id);
  ASSERT_EQ(first.wait_exit(60s), 0) << first.stderr_text();
  live::ChildProcess third(CORVANE_BINARY, {}, bus.env());
  EXPECT_EQ(x11.wait_for_windows(third.pid(), 60s).size(), 1u) << third.stderr_text();
}

TEST(SingleInstance, WithoutASessionBusEveryLaunchRuns) {
  live::X11Display x11;
  live::ChildProcess first(CORVANE_BINARY, {});
  live::ChildProcess second(CORVANE_BINARY, {});
  EXPECT_EQ(x11.wait_for_windows(first.pid(), 60s).size(), 1u) << first.stderr_text();
  EXPECT_EQ(x11.wait_for_windows(second.pid(), 60s).size(), 1u) << second.stderr_text();
}

}  // namespace
