// Where a window's top-level document may go, in the real web engine: a file dropped on the
// window, or an address typed for it, does not replace the app with the file.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "child_process.hpp"
#include "keel_host_client.hpp"
#include "loopback_server.hpp"
#include "x11_display.hpp"

using namespace std::chrono_literals;

namespace {

// The address the window shows, for as long as `period` lasts, or the first other one.
std::string address_during(live::KeelHost& host, std::chrono::milliseconds period) {
  auto end = std::chrono::steady_clock::now() + period;
  std::string home = host.run("return location.href;").get<std::string>();
  while (std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(100ms);
    auto now = host.run("return location.href;").get<std::string>();
    if (now != home) return now;
  }
  return home;
}

// A page that takes no drops, as most do: it only sees the drag pass over it.
const char* kApp = R"(<!doctype html><title>app</title><p>the app</p><script>
  addEventListener("dragenter", () => { document.title = "dragged over"; });
</script>)";

std::filesystem::path file_to_drop(pid_t pid) {
  auto file = std::filesystem::temp_directory_path() / ("dropped-" + std::to_string(pid) + ".html");
  std::ofstream(file) << "<!doctype html><title>dropped</title><p>a file</p>";
  return file;
}

TEST(TopLevelNavigation, AFileDroppedOnTheWindowLeavesTheAppWhereItWas) {
  live::X11Display x11;
  live::LoopbackServer server(kApp);
  std::string home = server.url("/");
  live::KeelHost host("main", home);
  host.wait_loaded(home);
  auto file = file_to_drop(host.pid());
  live::ChildProcess source(DRAG_SOURCE_BINARY, {"file://" + file.string()});
  auto from = x11.wait_for_windows(source.pid(), 30s);
  auto to = x11.wait_for_windows(host.pid(), 30s);
  ASSERT_EQ(from.size(), 1u) << source.stderr_text();
  ASSERT_EQ(to.size(), 1u);
  int x = from.front().x + 100, y = from.front().y + 100;
  int over_x = to.front().x + to.front().width / 2, over_y = to.front().y + to.front().height / 2;
  auto at = [](int x, int y) { return std::to_string(x) + " " + std::to_string(y); };
  // Pressed, moved past the drag threshold, carried over the page and let go there.
  ASSERT_EQ(
      std::system(("xdotool mousemove " + at(x, y) + " mousedown 1 sleep 0.2 mousemove " +
                   at(x + 20, y + 20) + " sleep 0.2 mousemove " + at(over_x, over_y) +
                   " sleep 0.5 mousemove " + at(over_x + 10, over_y + 10) + " sleep 0.5 mouseup 1")
                      .c_str()),
      0);
  EXPECT_EQ(host.run(R"js(
    for (let i = 0; i < 100 && document.title !== "dragged over"; i++)
      await new Promise((done) => setTimeout(done, 50));
    return document.title;
  )js"),
            "dragged over");
  // A local file opens at once where it is let through.
  EXPECT_EQ(address_during(host, 3s), home);
  std::filesystem::remove(file);
}

// As a typed address goes, through the engine's own call for it.
TEST(TopLevelNavigation, AFileAddressGivenToTheWindowIsRefusedAndOthersGoOn) {
  live::LoopbackServer server;
  server.page("/", kApp);
  server.page("/next", "<!doctype html><title>next</title><p>next</p>");
  std::string home = server.url("/");
  live::KeelHost host("main", home);
  host.wait_loaded(home);
  auto file = file_to_drop(host.pid());

  host.load("file://" + file.string());
  // A local file loads at once where it is let through.
  EXPECT_EQ(address_during(host, 3s), home);
  EXPECT_EQ(host.run("return document.title;"), "app");

  // Every other address goes on as before.
  host.load(server.url("/next"));
  host.wait_loaded(server.url("/next"));
  EXPECT_EQ(host.run("return document.title;"), "next");
  std::filesystem::remove(file);
}

}  // namespace
