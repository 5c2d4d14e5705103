// The command bridge in the real web engine: pages from the loopback server are remote, pages
// from the shell's own files are local, and the desktop's handlers are a recorder.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "keel_host_client.hpp"
#include "loopback_server.hpp"

using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

fs::path home() {
  return std::getenv("HOME");
}

fs::path opened_record() {
  return home() / "opened.txt";
}

std::string read_file(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Makes a recorder the desktop's default handler for the schemes the opener may open: it
// writes each address it is given to a file.
void install_recording_handler() {
  fs::path data = std::getenv("XDG_DATA_HOME"), config = std::getenv("XDG_CONFIG_HOME");
  fs::create_directories(data / "applications");
  fs::create_directories(config);
  fs::path recorder = home() / "record-opened.sh";
  std::ofstream(recorder) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << opened_record().string()
                          << "'\n";
  fs::permissions(recorder, fs::perms::owner_all);
  std::ofstream(data / "applications" / "keel-recorder.desktop")
      << "[Desktop Entry]\nType=Application\nName=Recorder\nExec=" << recorder.string()
      << " %u\nMimeType=x-scheme-handler/mailto;x-scheme-handler/tel;x-scheme-handler/http;"
         "x-scheme-handler/https;\n";
  std::ofstream list(config / "mimeapps.list");
  list << "[Default Applications]\n";
  for (const char* scheme : {"mailto", "tel", "http", "https"})
    list << "x-scheme-handler/" << scheme << "=keel-recorder.desktop\n";
}

const char* kRefusedGreet = "Command greet not allowed by ACL";
const char* kRefusedTitle = "Command plugin:window|title not allowed by ACL";

// Runs invoke and gives back what the page saw: {"ok": value} or {"error": text}.
std::string invoke_script(const std::string& command, const std::string& args) {
  return "try { return {ok: await window.__keel_bridge__.invoke(" + nlohmann::json(command).dump() +
         ", " + args + ")}; } catch (e) { return {error: e}; }";
}

nlohmann::json error(const std::string& text) {
  return {{"error", text}};
}

class Bridge : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { install_recording_handler(); }
  void SetUp() override { fs::remove(opened_record()); }

  live::LoopbackServer server_;
};

TEST_F(Bridge, RemotePagesAreRefusedEveryCommand) {
  server_.page("/", "<!doctype html><title>remote</title><p>remote</p>");
  live::KeelHost host("main", server_.url("/"));
  host.wait_loaded(server_.url("/"));
  EXPECT_EQ(host.run(invoke_script("greet", "{name: 'World'}")), error(kRefusedGreet));
  EXPECT_EQ(host.run(invoke_script("plugin:window|title", "{}")), error(kRefusedTitle));
  EXPECT_EQ(host.run(invoke_script("plugin:opener|open_url", "{url: 'mailto:a@b.c'}")),
            error("Command plugin:opener|open_url not allowed by ACL"));
}

// The transport function is reachable by page scripts; without the bridge's key their calls
// never get an answer, and each leaves one line on stderr.
TEST_F(Bridge, CallsWithoutTheKeyAreDiscarded) {
  server_.page("/", "<!doctype html><p>remote</p>");
  live::KeelHost host("main", server_.url("/"));
  host.wait_loaded(server_.url("/"));
  auto seen = host.run(R"js(
    const settled = [];
    for (const key of ["", "0".repeat(64), undefined]) {
      window.__keel_post__("greet", "{}", key).then(() => settled.push(key), () => settled.push(key));
    }
    // Calls are handled in order: once this one has its answer, the others have been seen.
    await window.__keel_bridge__.invoke("greet", {}).catch(() => {});
    await new Promise((done) => setTimeout(done, 100));
    return settled.length;
  )js");
  EXPECT_EQ(seen, 0);
  std::string err = host.stderr_text();
  size_t lines = 0;
  for (size_t at = 0; (at = err.find("discarded a command request without this run's key", at)) !=
                      std::string::npos;
       ++at)
    ++lines;
  EXPECT_EQ(lines, 3u) << err;
}

TEST_F(Bridge, AFunctionKeptAcrossAnIframesNavigationIsRefused) {
  server_.page("/", "<!doctype html><iframe src='/frame'></iframe>");
  server_.page("/frame", "<!doctype html><p>frame</p>");
  live::KeelHost host("main", server_.url("/"));
  host.wait_loaded(server_.url("/"));
  auto seen = host.run(R"js(
    const frame = document.querySelector("iframe");
    if (frame.contentDocument.readyState !== "complete")
      await new Promise((done) => frame.addEventListener("load", done, {once: true}));
    const kept = frame.contentWindow.__keel_bridge__.invoke;
    const moved = new Promise((done) => frame.addEventListener("load", done, {once: true}));
    frame.src = )js" + nlohmann::json(server_.url("/frame", "localhost")).dump() +
                       R"js(;
    await moved;
    try { return {ok: await kept("greet", {name: "x"})}; } catch (e) { return {error: e}; }
  )js");
  EXPECT_EQ(seen, error("the calling document is no longer shown in its frame"));
}

// The click is taken from the web view, and the grants refuse the open request of a remote
// page: the link opens nowhere.
TEST_F(Bridge, ANewWindowLinkInARemotePageOpensNothing) {
  server_.page("/",
               "<!doctype html><a id='out' href='https://example.invalid/' target='_blank'>"
               "<span id='label'>out</span></a>");
  live::KeelHost host("main", server_.url("/"));
  host.wait_loaded(server_.url("/"));
  auto taken = host.run(R"js(
    const click = new MouseEvent("click", {bubbles: true, cancelable: true, composed: true, button: 0});
    document.getElementById("label").dispatchEvent(click);
    await window.__keel_bridge__.invoke("greet", {}).catch(() => {});
    return [click.defaultPrevented, location.href];
  )js");
  EXPECT_EQ(taken, nlohmann::json({true, server_.url("/")}));
  std::this_thread::sleep_for(500ms);
  EXPECT_FALSE(fs::exists(opened_record())) << read_file(opened_record());
}

TEST_F(Bridge, TenThousandConcurrentCallsAllSettleOnce) {
  server_.page("/", "<!doctype html><p>remote</p>");
  live::KeelHost host("main", server_.url("/"));
  host.wait_loaded(server_.url("/"));
  auto seen = host.run(R"js(
    const count = 10000;
    const settled = new Array(count).fill(0);
    const texts = new Set();
    await Promise.all(Array.from({length: count}, (_, i) =>
      window.__keel_bridge__.invoke("greet", {name: String(i)}).then(
        (value) => { settled[i]++; texts.add("resolved " + value); },
        (error) => { settled[i]++; texts.add(error); })));
    await new Promise((done) => setTimeout(done, 200));
    return [settled.every((n) => n === 1), [...texts]];
  )js",
                       120s);
  EXPECT_EQ(seen, nlohmann::json({true, {kRefusedGreet}}));
}

}  // namespace
