// The page on the screen from the sandboxed web process, with the renderer chosen for a display
// without a GPU, as Xvfb's.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>

#include "keel_host_client.hpp"
#include "loopback_server.hpp"
#include "process_tree.hpp"
#include "x11_display.hpp"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr char kVariable[] = "WEBKIT_DISABLE_DMABUF_RENDERER";
// The same colour as the background in the test's page; the two must change together.
constexpr uint32_t kPageColour = 0x2060a0;

// The error code keeps a missing /dev/dri from throwing: the loop is then skipped and the answer
// is false.
bool has_render_node() {
  std::error_code failure;
  for (fs::directory_iterator entry("/dev/dri", failure), end; !failure && entry != end;
       entry.increment(failure)) {
    if (entry->path().filename().string().starts_with("renderD")) return true;
  }
  return false;
}

// The variable as a process was started with; nothing when it was not set.
std::optional<std::string> started_with(pid_t pid, const std::string& name) {
  // The kernel shows the environment here as it was when the process was started, in NAME=value
  // entries that each end in a zero byte.
  std::ifstream file("/proc/" + std::to_string(pid) + "/environ", std::ios::binary);
  std::string all{std::istreambuf_iterator<char>(file), {}};
  std::string wanted = name + "=";
  for (size_t at = 0; at < all.size(); at = all.find('\0', at) + 1) {
    // Comparing at the start of an entry, '=' included, keeps a longer name with the same
    // beginning or end from matching.
    if (all.compare(at, wanted.size(), wanted) == 0) {
      return all.substr(at + wanted.size(), all.find('\0', at) - at - wanted.size());
    }
  }
  return std::nullopt;
}

// Restores the test's own environment when a case ends.
class Variable {
 public:
  // `kept_` is initialised before this body runs, so it holds the value from before the change.
  explicit Variable(const std::optional<std::string>& value) {
    if (value) {
      setenv(kVariable, value->c_str(), 1);
    } else {
      unsetenv(kVariable);
    }
  }
  ~Variable() {
    if (kept_) {
      setenv(kVariable, kept_->c_str(), 1);
    } else {
      unsetenv(kVariable);
    }
  }

 private:
  // The value is copied because setenv may invalidate the pointer from getenv. No value means
  // unset, which differs from set but empty.
  std::optional<std::string> kept_ = []() -> std::optional<std::string> {
    const char* value = std::getenv(kVariable);
    if (!value) return std::nullopt;
    return value;
  }();
};

TEST(Renderer, TheSandboxedPageReachesTheScreenAndTheUsersOwnChoiceWins) {
  // The first case expects the choice made for a display without a GPU, which does not apply here.
  if (has_render_node()) GTEST_SKIP() << "this display has a GPU render node";
  struct Case {
    const char* name;
    std::optional<std::string> user_setting;
    const char* web_process_sees;
  };
  const Case cases[] = {
      {"chosen_for_the_display", std::nullopt, "1"},
      {"the_users_own", "0", "0"},
  };
  for (const auto& c : cases) {
    // Declared before the host, which inherits the variable when started, and so restored only
    // after the host is gone.
    Variable variable(c.user_setting);
    live::LoopbackServer server(
        "<!doctype html><style>html,body{margin:0;height:100%;background:#2060a0}</style>");
    live::KeelHost host("main", server.url("/"));
    host.wait_loaded(server.url("/"));
    live::X11Display display;
    auto windows = display.wait_for_windows(host.pid(), 30s);
    ASSERT_EQ(windows.size(), 1u) << c.name;
    // A loaded page may not be painted yet, so the colour is polled for up to 60 seconds; the
    // check after the loop reports a failure.
    auto deadline = std::chrono::steady_clock::now() + 60s;
    while (display.centre_colour(windows[0].id) != kPageColour &&
           std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(20ms);
    }
    EXPECT_EQ(display.centre_colour(windows[0].id), kPageColour) << c.name;
    // The length 15 cuts the name to "WebKitWebProces", as much as the kernel keeps.
    auto web_processes = live::descendants_named(host.pid(), std::string("WebKitWebProcess", 15));
    ASSERT_FALSE(web_processes.empty()) << c.name;
    for (pid_t web_process : web_processes) {
      // In the first case the test leaves the variable unset, so the "1" must come from the
      // program; in the second the user's "0" must arrive unchanged. An unset variable equals
      // neither.
      EXPECT_EQ(started_with(web_process, kVariable), c.web_process_sees) << c.name;
    }
  }
}

}  // namespace
