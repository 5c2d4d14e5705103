// A web process that crashes under a window, in the real web engine: the process is killed by
// its id, as a crash would end it.

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <string>
#include <thread>

#include "keel_host_client.hpp"
#include "loopback_server.hpp"
#include "pages/error_page.hpp"
#include "process_tree.hpp"
#include "x11_display.hpp"

using namespace std::chrono_literals;
using keel::pages::load_failure_sentence;
using keel::pages::LoadFailure;

namespace {

// Kills every web process of the host and waits until they are gone. Spare processes the
// engine keeps ready are killed too, so the one behind the window is among them.
void crash_web_processes(pid_t host) {
  auto web_processes = live::descendants_named(host, "WebKitWebProcess");
  ASSERT_FALSE(web_processes.empty());
  for (pid_t pid : web_processes) {
    ASSERT_EQ(kill(pid, SIGKILL), 0);
  }
  for (int i = 0; i < 200; ++i) {
    bool gone = true;
    for (pid_t pid : live::descendants_named(host, "WebKitWebProcess")) {
      for (pid_t killed : web_processes)
        gone = gone && pid != killed;
    }
    if (gone) return;
    std::this_thread::sleep_for(50ms);
  }
  FAIL() << "the killed web processes did not end";
}

// Marks the document, so that a reload is seen as a new document.
const char* kMark = "window.marked = true; return document.title;";
const char* kShown = R"js(
  return [document.title, window.marked === true, !!document.querySelector("#try-again")];
)js";

TEST(CrashRecovery, ReloadsOnceThenShowsTheErrorPageWithReload) {
  live::X11Display x11;
  live::LoopbackServer server("<!doctype html><title>home</title><p>the home page</p>");
  std::string home = server.url("/");
  live::KeelHost host("main", home);
  host.wait_loaded(home);
  ASSERT_EQ(host.run(kMark), "home");

  crash_web_processes(host.pid());
  host.wait_loaded(home);
  EXPECT_EQ(host.run(kShown), nlohmann::json({"home", false, false}));
  auto windows = x11.wait_for_windows(host.pid(), 30s);
  EXPECT_EQ(windows.size(), 1u);

  // Again within the minute: no second reload, but the error page.
  crash_web_processes(host.pid());
  host.wait_loaded(home);
  EXPECT_EQ(host.run(R"js(
    for (let i = 0; i < 200 && !document.querySelector("#try-again"); i++)
      await new Promise((done) => setTimeout(done, 50));
    const controls = document.querySelectorAll("a, button, input, select, textarea, [tabindex]");
    return [document.querySelector("#what")?.textContent,
            document.querySelector("#address")?.textContent,
            [...controls].map((c) => c.textContent)];
  )js"),
            nlohmann::json(
                {load_failure_sentence(LoadFailure::crashed), home, nlohmann::json{"Reload"}}));
  EXPECT_EQ(x11.windows_of(host.pid()).size(), 1u);

  // Reload loads the page the window was showing.
  host.run("document.querySelector('#try-again').click();");
  host.wait_loaded(home);
  EXPECT_EQ(host.run(kShown), nlohmann::json({"home", false, false}));
}

}  // namespace
