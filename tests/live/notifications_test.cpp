// A page's notifications on the desktop: the test stands in for the desktop's notification
// server on a session bus of its own.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "keel_host_client.hpp"
#include "loopback_server.hpp"
#include "notification_server.hpp"
#include "session_bus.hpp"
#include "x11_display.hpp"

using namespace std::chrono_literals;

namespace {

TEST(Notifications, AppearOnTheDesktopBringTheWindowForwardAndStayAllowedAfterARestart) {
  live::X11Display x11;
  live::SessionBus bus;
  live::NotificationServer desktop(bus.address());
  live::OnBus on_bus(bus);
  live::LoopbackServer server("<!doctype html><title>home</title><p>home</p>");
  std::string home = server.url("/");
  {
    live::KeelHost host("main", home);
    host.wait_loaded(home);
    auto windows = x11.wait_for_windows(host.pid(), 30s);
    ASSERT_EQ(windows.size(), 1u);

    host.answer_permission(true);
    ASSERT_EQ(host.run("return await Notification.requestPermission();"), "granted");
    x11.drop_focus();
    host.run("new Notification('Hello', {body: 'From the page'});");
    auto shown = desktop.wait_shown(30s);
    ASSERT_TRUE(shown) << host.stderr_text();
    EXPECT_EQ(shown->summary, "Hello");
    EXPECT_EQ(shown->body, "From the page");
    ASSERT_FALSE(shown->actions.empty());
    EXPECT_EQ(shown->actions.front(), "default");
    EXPECT_FALSE(x11.has_focus(windows.front().id));

    desktop.activate(shown->id, "default");
    EXPECT_TRUE(x11.wait_for_focus(windows.front().id, 30s));
  }
  // The answer outlives the program: the next run's page notifies at once, unasked.
  live::KeelHost again("main", home);
  again.wait_loaded(home);
  EXPECT_EQ(again.run("return Notification.permission;"), "granted");
  again.run("new Notification('Again');");
  auto shown = desktop.wait_shown(30s);
  ASSERT_TRUE(shown) << again.stderr_text();
  EXPECT_EQ(shown->summary, "Again");
  EXPECT_EQ(again.prompts(), std::vector<std::string>{});
}

}  // namespace
