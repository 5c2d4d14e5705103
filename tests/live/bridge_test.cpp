// The command bridge in the real web engine: pages from the loopback server are remote, pages
// from the shell's own files are local, and the desktop's handlers are a recorder.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "keel_host_client.hpp"
#include "loopback_server.hpp"
#include "recording_handler.hpp"
#include "test_files.hpp"
#include "x11_display.hpp"

using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

fs::path home() {
  return std::getenv("HOME");
}

fs::path opened_record() {
  return home() / "opened.txt";
}

// Makes a recorder the desktop's default handler for the schemes the opener may open.
void install_recording_handler() {
  live::install_recording_handler(
      opened_record(), {"x-scheme-handler/mailto", "x-scheme-handler/tel", "x-scheme-handler/http",
                        "x-scheme-handler/https"});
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
// never get an answer, and each leaves one line on stderr. They pose as the bridge's first call:
// had one been answered, that call would have settled with its answer.
TEST_F(Bridge, CallsWithoutTheKeyAreDiscarded) {
  server_.page("/", "<!doctype html><p>remote</p>");
  live::KeelHost host("main", server_.url("/"));
  host.wait_loaded(server_.url("/"));
  auto seen = host.run(R"js(
    for (const key of ["", "0".repeat(64), undefined])
      window.__keel_post__("plugin:window|title", "{}", key, 1);
    try { return await window.__keel_bridge__.invoke("greet", {}); } catch (e) { return e; }
  )js");
  EXPECT_EQ(seen, kRefusedGreet);
  std::string err = host.stderr_text();
  size_t lines = 0;
  for (size_t at = 0; (at = err.find("discarded a command request without this run's key", at)) !=
                      std::string::npos;
       ++at)
    ++lines;
  EXPECT_EQ(lines, 3u) << err;
}

size_t count_of(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = 0; (at = text.find(part, at)) != std::string::npos; ++at)
    ++count;
  return count;
}

// A flood of key-less posts leaves the first few lines and then a summary now and then.
TEST_F(Bridge, AFloodOfCallsWithoutTheKeyStaysQuiet) {
  server_.page("/", "<!doctype html><p>remote</p>");
  live::KeelHost host("main", server_.url("/"));
  host.wait_loaded(server_.url("/"));
  auto started = std::chrono::steady_clock::now();
  auto seen = host.run(R"js(
    for (let i = 0; i < 5000; i++) window.__keel_post__("greet", "{}", "", i);
    try { return await window.__keel_bridge__.invoke("greet", {}); } catch (e) { return e; }
  )js");
  auto seconds =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - started);
  EXPECT_EQ(seen, kRefusedGreet);
  std::string err = host.stderr_text();
  EXPECT_EQ(count_of(err, "discarded a command request without this run's key"), 5u) << err;
  EXPECT_LE(count_of(err, "more command requests without this run's key"),
            1u + static_cast<size_t>(seconds.count() / 10))
      << err;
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

// An iframe's first window, made by its parent's script before the iframe's page loads, is
// kept by that page of the same origin: its bridge is installed once and serves the page.
TEST_F(Bridge, AnIframesWindowKeptByItsPageHasOneBridge) {
  server_.page("/", R"html(<!doctype html><iframe src="/frame"></iframe>
    <script>window.early = typeof document.querySelector("iframe").contentWindow.__keel_bridge__;
    </script>)html");
  server_.page("/frame", "<!doctype html><p>frame</p>");
  live::KeelHost host("main", server_.url("/"));
  host.wait_loaded(server_.url("/"));
  auto seen = host.run(R"js(
    const frame = document.querySelector("iframe");
    if (frame.contentDocument.readyState !== "complete")
      await new Promise((done) => frame.addEventListener("load", done, {once: true}));
    const invoke = frame.contentWindow.__keel_bridge__.invoke;
    try { await invoke("greet", {name: "x"}); } catch (e) { return [early, e]; }
  )js");
  EXPECT_EQ(seen, nlohmann::json({"object", kRefusedGreet}));
  EXPECT_EQ(host.stderr_text().find("keel: installing the command bridge failed"),
            std::string::npos)
      << host.stderr_text();
}

// The processes below `pid` named `name` (as /proc shows it, cut to 15 characters).
std::vector<std::string> descendants_named(pid_t pid, const std::string& name) {
  std::map<std::string, std::vector<std::string>> children;
  for (const auto& entry : fs::directory_iterator("/proc")) {
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    if (!std::getline(stat, line) || line.rfind(')') == std::string::npos) continue;
    std::istringstream rest(line.substr(line.rfind(')') + 2));
    std::string state, parent;
    rest >> state >> parent;
    children[parent].push_back(entry.path().filename());
  }
  std::vector<std::string> found, todo = {std::to_string(pid)};
  while (!todo.empty()) {
    auto next = todo.back();
    todo.pop_back();
    for (const auto& child : children[next]) {
      todo.push_back(child);
      std::string comm = test_files::file_bytes(fs::path("/proc") / child / "comm");
      if (comm == name + "\n") found.push_back(child);
    }
  }
  return found;
}

// The web process that runs a remote page has a mount namespace of its own, and the command
// bridge, loaded into it from the build tree, still answers.
TEST_F(Bridge, TheWebProcessRunsInASandboxOfItsOwn) {
  server_.page("/", "<!doctype html><p>remote</p>");
  live::KeelHost host("main", server_.url("/"));
  host.wait_loaded(server_.url("/"));
  EXPECT_EQ(host.run(invoke_script("greet", "{name: 'x'}")), error(kRefusedGreet));
  auto web_processes = descendants_named(host.pid(), std::string("WebKitWebProcess", 15));
  ASSERT_FALSE(web_processes.empty());
  auto mounts = [](const std::string& pid) {
    return fs::read_symlink(fs::path("/proc") / pid / "ns" / "mnt");
  };
  for (const auto& pid : web_processes)
    EXPECT_NE(mounts(pid), mounts("self")) << pid;
}

// A page keeps an iframe's invoke and calls it in bursts while the iframe moves back and forth:
// every call settles, the ones whose document went while they were on their way with the
// same refusal as the calls made after it went.
TEST_F(Bridge, CallsInFlightWhenTheirDocumentGoesAllSettle) {
  server_.page("/", "<!doctype html><iframe src='/a'></iframe>");
  server_.page("/a", "<!doctype html><p>a</p>");
  server_.page("/b", "<!doctype html><p>b</p>");
  live::KeelHost host("main", server_.url("/"));
  host.wait_loaded(server_.url("/"));
  auto seen = host.run(R"js(
    const frame = document.querySelector("iframe");
    if (frame.contentDocument.readyState !== "complete")
      await new Promise((done) => frame.addEventListener("load", done, {once: true}));
    const calls = [];
    const answers = new Map();
    const tick = () => new Promise((done) => setTimeout(done, 0));
    for (let move = 0; move < 6; move++) {
      const kept = frame.contentWindow.__keel_bridge__.invoke;
      let loaded = false;
      frame.addEventListener("load", () => { loaded = true; }, {once: true});
      frame.src = move % 2 ? "/a" : "/b";
      const burst = () => {
        for (let i = 0; i < 50; i++) {
          const count = (text) => answers.set(text, (answers.get(text) || 0) + 1);
          calls.push(kept("greet", {name: "x"}).then(count, count));
        }
      };
      while (!loaded) {
        burst();
        await tick();
      }
      // Made surely after its document went, however fast the answers come.
      burst();
    }
    const bound = new Promise((done) => setTimeout(() => done("unsettled"), 20000));
    const settled = await Promise.race([Promise.all(calls).then(() => "all settled"), bound]);
    return [settled, Object.fromEntries(answers), calls.length];
  )js",
                       60s);
  ASSERT_EQ(seen[0], "all settled") << seen.dump();
  EXPECT_EQ(seen[1].size(), 2u) << seen.dump();
  EXPECT_TRUE(seen[1].contains(kRefusedGreet)) << seen.dump();
  EXPECT_TRUE(seen[1].contains("the calling document is no longer shown in its frame"))
      << seen.dump();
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
  EXPECT_FALSE(fs::exists(opened_record())) << test_files::file_bytes(opened_record());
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

std::string greeting(const std::string& name) {
  return "Hello, " + name + "! You've been greeted from C++!";
}

const std::string kLocalPage = "/bridge-test.html";
const std::string kLocalUrl = "keel://localhost" + kLocalPage;

// An app-local page of the test's own in place of the program's files.
std::vector<std::pair<std::string, std::string>> local_files(const std::string& body) {
  return {{kLocalPage, "<!doctype html><meta charset='utf-8'><title>local</title>" + body}};
}

// Loads `body` as an app-local page in a window labelled `label` and waits for it.
std::unique_ptr<live::KeelHost> local_host(const std::string& body,
                                           const std::string& label = "main",
                                           const std::string& channel = "") {
  auto host = std::make_unique<live::KeelHost>(label, kLocalPage, local_files(body), channel);
  host->wait_loaded(kLocalUrl);
  return host;
}

struct Call {
  const char* name;
  const char* command;
  const char* args;  // a script expression
  nlohmann::json expected;
};

std::string type_error(const std::string& description) {
  return "invalid args `name` for command `greet`: invalid type: " + description +
         ", expected a borrowed string";
}

// Every answer a page of the program's own can get, each exactly as the page sees it.
TEST_F(Bridge, LocalPagesGetEveryAnswer) {
  const std::vector<Call> calls = {
      {"greeting", "greet", "{name: 'World'}", {{"ok", greeting("World")}}},
      {"empty_name", "greet", "{name: ''}", {{"ok", greeting("")}}},
      {"kept_as_is",
       "greet",
       "{name: ' <b>\"Zoë\"</b> 世界 ', extra: 1}",
       {{"ok", greeting(" <b>\"Zoë\"</b> 世界 ")}}},
      {"raw_bytes", "greet", "new Uint8Array([1, 2, 3])",
       error("invalid args `name` for command `greet`: command greet expected a value for key "
             "name but the IPC call used a bytes payload")},
      {"array_buffer", "greet", "new Uint8Array([1, 2, 3]).buffer",
       error("invalid args `name` for command `greet`: command greet expected a value for key "
             "name but the IPC call used a bytes payload")},
      {"class_instance",
       "greet",
       "new (class { constructor() { this.name = 'World'; } })()",
       {{"ok", greeting("World")}}},
      {"no_prototype",
       "greet",
       "Object.assign(Object.create(null), {name: 'World'})",
       {{"ok", greeting("World")}}},
      {"no_name", "greet", "{}",
       error("invalid args `name` for command `greet`: command greet missing required key name")},
      {"not_an_object", "greet", "['World']",
       error("invalid args `name` for command `greet`: command greet missing required key name")},
      {"null", "greet", "{name: null}", error(type_error("null"))},
      {"true", "greet", "{name: true}", error(type_error("boolean `true`"))},
      {"false", "greet", "{name: false}", error(type_error("boolean `false`"))},
      {"integer", "greet", "{name: 5}", error(type_error("integer `5`"))},
      {"negative", "greet", "{name: -3}", error(type_error("integer `-3`"))},
      {"fraction", "greet", "{name: 1.5}", error(type_error("floating point `1.5`"))},
      {"array", "greet", "{name: []}", error(type_error("sequence"))},
      {"object", "greet", "{name: {}}", error(type_error("map"))},
      {"unknown", "Greet", "{}", error("Command Greet not found")},
      {"window_title", "plugin:window|title", "{}", {{"ok", "Corvane"}}},
      {"granted_plugin", "plugin:opener|reveal_item_in_dir", "{path: '/no/such/item'}",
       error("reveal_item_in_dir: the path does not exist: /no/such/item")},
      {"ungranted_plugin", "plugin:window|set_title", "{value: 'x'}",
       error("Command plugin:window|set_title not allowed by ACL")},
      {"file_url", "plugin:opener|open_url", "{url: 'file:///etc/passwd'}",
       error("Not allowed to open url file:///etc/passwd")},
      {"open_path", "plugin:opener|open_path", "{path: '/etc/passwd'}",
       error("Command plugin:opener|open_path not allowed by ACL")},
  };
  auto host = local_host("<p>local</p>");
  for (const auto& call : calls) {
    EXPECT_EQ(host->run(invoke_script(call.command, call.args)), call.expected) << call.name;
  }
  EXPECT_FALSE(fs::exists(opened_record()));
}

// Calls made at once from the page's first script on are answered in the order they were made:
// over the page's channel, while it is still opening (answered late), and without one.
TEST_F(Bridge, CallsMadeAtOnceAreAnsweredInTheirOrder) {
  for (const char* channel : {"", "late", "none"}) {
    auto host = local_host(R"(<script>
      window.order = [];
      window.done = Promise.all(Array.from({length: 300}, (_, i) =>
          window.__keel_bridge__.invoke("greet", {name: String(i)})
              .then((text) => window.order.push(text))));
    </script>)",
                           "main", channel);
    auto order = host->run("await window.done; return window.order;");
    ASSERT_EQ(order.size(), 300u) << channel;
    for (int i = 0; i < 300; ++i)
      EXPECT_EQ(order[i], greeting(std::to_string(i))) << channel << " " << i;
  }
}

// Names that C strings would cut to "greet", which local content may call, arrive whole and
// are refused as they are; a name and argument keys with every kind of character arrive whole.
TEST_F(Bridge, CommandNamesArriveWhole) {
  auto host = local_host("<p>local</p>");
  EXPECT_EQ(host->run(invoke_script(std::string("greet\0x", 7), "{name: 'x'}")),
            error(R"(the command name "greet\u0000x" holds a NUL character)"));
  EXPECT_EQ(host->run(R"js(
              try { return {ok: await window.__keel_bridge__.invoke("greet\ud800", {name: "x"})}; }
              catch (e) { return {error: e}; })js"),
            error(R"(the command name "greet\ud800" is not well-formed Unicode text)"));
  EXPECT_EQ(host->run(invoke_script("", "{}")), error("the command name is empty"));
  EXPECT_EQ(host->run(invoke_script("greet", R"({name: "a\u0000b", "name\u0000": 1})")),
            nlohmann::json({{"ok", greeting(std::string("a\0b", 3))}}));
  EXPECT_EQ(host->run(invoke_script("greet", R"({name: "a\ud800"})")),
            error("the arguments of command greet are not valid JSON"));
}

TEST_F(Bridge, InAnotherWindowPluginCommandsAreRefusedAndGreetRuns) {
  auto host = local_host("<p>local</p>", "other");
  EXPECT_EQ(host->run(invoke_script("plugin:window|title", "{}")), error(kRefusedTitle));
  EXPECT_EQ(host->run(invoke_script("plugin:opener|open_url", "{url: 'mailto:a@b.c'}")),
            error("Command plugin:opener|open_url not allowed by ACL"));
  EXPECT_EQ(host->run(invoke_script("greet", "{name: 'other'}")),
            nlohmann::json({{"ok", greeting("other")}}));
}

// A frame's own document decides, whatever page holds it.
TEST_F(Bridge, FramesAreJudgedByTheirOwnOrigin) {
  const std::string report =
      "<script>window.__keel_bridge__.invoke('greet', {name: 'frame'})"
      ".then((ok) => parent.postMessage({ok}, '*'), (error) => parent.postMessage({error}, "
      "'*'));</script>";
  server_.page("/frame", "<!doctype html>" + report);
  auto host = local_host("<p>local</p>");
  auto in_frame = [&](const nlohmann::json& attributes) {
    return host->run(R"js(
      const answer = new Promise((done) => addEventListener("message", (e) => done(e.data), {once: true}));
      const frame = document.createElement("iframe");
      for (const [name, value] of Object.entries()js" +
                     attributes.dump() + R"js()) frame.setAttribute(name, value);
      document.body.append(frame);
      const seen = await answer;
      frame.remove();
      return seen;
    )js");
  };
  EXPECT_EQ(in_frame({{"src", server_.url("/frame")}}), error(kRefusedGreet));
  EXPECT_EQ(in_frame({{"srcdoc", report}, {"sandbox", "allow-scripts"}}), error(kRefusedGreet));
  EXPECT_EQ(in_frame({{"srcdoc", report}}), nlohmann::json({{"ok", greeting("frame")}}));
}

// A page keeps an iframe's invoke while the iframe moves from local content to a remote page.
TEST_F(Bridge, AFunctionKeptFromLocalContentIsRefusedOnceItsFrameHasMoved) {
  server_.page("/frame", "<!doctype html><p>remote</p>");
  auto host = local_host("<iframe src='" + kLocalPage + "'></iframe>");
  auto seen = host->run(R"js(
    const frame = document.querySelector("iframe");
    if (frame.contentDocument.readyState !== "complete")
      await new Promise((done) => frame.addEventListener("load", done, {once: true}));
    const kept = frame.contentWindow.__keel_bridge__.invoke;
    const before = await kept("greet", {name: "before"});
    const moved = new Promise((done) => frame.addEventListener("load", done, {once: true}));
    frame.src = )js" + nlohmann::json(server_.url("/frame")).dump() +
                        R"js(;
    await moved;
    try { return [before, await kept("greet", {name: "after"})]; } catch (e) { return [before, e]; }
  )js");
  EXPECT_EQ(seen, nlohmann::json({greeting("before"),
                                  "the calling document is no longer shown in its frame"}));
}

// A listener belongs to the frame that registered it: another frame of the same origin in the
// same page cannot remove it.
TEST_F(Bridge, AListenerBelongsToItsFrame) {
  auto host = local_host("<p>local</p>");
  auto seen = host->run(R"js(
    const bridge = window.__keel_bridge__;
    const id = await bridge.invoke("plugin:event|listen",
                                   {event: "tick", handler: bridge.callback(() => {})});
    const frame = document.createElement("iframe");
    frame.srcdoc = "<p>frame</p>";
    const loaded = new Promise((done) => frame.addEventListener("load", done, {once: true}));
    document.body.append(frame);
    await loaded;
    const unlisten = (invoke) => invoke("plugin:event|unlisten", {event: "tick", id})
                                   .then((ok) => ({ok}), (error) => ({error}));
    return [await unlisten(frame.contentWindow.__keel_bridge__.invoke),
            await unlisten(bridge.invoke)];
  )js");
  EXPECT_EQ(seen, nlohmann::json({error("Command plugin:event|unlisten not allowed by ACL"),
                                  {{"ok", nullptr}}}));
}

// What the event group relies on: the shell calls a page's registered callbacks, once-only ones
// once, and dropped ones never. The last listener tells when the emits have all arrived, as
// they arrive in the order the listeners were made.
TEST_F(Bridge, TheShellCallsThePagesCallbacks) {
  auto host = local_host("<p>local</p>");
  const nlohmann::json payload = {{"event", "ping"}, {"text", "</script>\u2028\"'"}};
  auto seen = host->run(R"js(
    const seen = [];
    const bridge = window.__keel_bridge__;
    const every = bridge.callback((m) => seen.push(["every", m.payload]));
    const once = bridge.callback((m) => seen.push(["once", m.payload]), true);
    const dropped = bridge.callback((m) => seen.push(["dropped", m.payload]));
    bridge.dropCallback(dropped);
    let rounds = 0;
    const last = bridge.callback(() => ++rounds);
    for (const handler of [every, once, dropped, last])
      await bridge.invoke("plugin:event|listen", {event: "ping", handler});
    for (let round = 0; round < 2; ++round)
      await bridge.invoke("plugin:event|emit", {event: "ping", payload: )js" +
                        payload.dump() + R"js(});
    while (rounds < 2) await new Promise((done) => setTimeout(done, 10));
    return seen;
  )js");
  auto seen_by = [&](const char* callback) { return nlohmann::json::array({callback, payload}); };
  EXPECT_EQ(seen, nlohmann::json::array({seen_by("every"), seen_by("once"), seen_by("every")}));
  EXPECT_FALSE(host->deliver("elsewhere", 1, "keel://localhost", 1, payload));
}

// A local frame that, when told, listens to "tick" and, when told "emit", emits one; it reports
// to its parent what it listens with and what its callback hears. The top page keeps the
// reports, and waits on them with `until`.
const std::string kListeningFrame = "/listening-frame.html";
const std::string kListeningFrameHtml = R"html(<!doctype html><script>
  addEventListener("message", async (e) => {
    const bridge = window.__keel_bridge__;
    const handler = bridge.callback((m) => parent.postMessage({heard: [name, handler, m.payload]}, "*"));
    try {
      await bridge.invoke("plugin:event|listen", {event: "tick", handler});
      parent.postMessage({listening: [name, handler]}, "*");
      if (e.data === "emit") await bridge.invoke("plugin:event|emit", {event: "tick", payload: name});
    } catch (error) {
      parent.postMessage({error}, "*");
    }
  });
</script>)html";
const std::string kReports = R"js(
  const reports = [];
  addEventListener("message", (e) => reports.push(e.data));
  const until = async (test) => {
    while (!reports.some(test)) await new Promise((done) => setTimeout(done, 10));
  };
  // A callback of the same number as the frames' first, which must never run.
  const own = window.__keel_bridge__.callback((m) => reports.push({top: m}));
)js";

std::string listening_frames(const std::vector<std::string>& names) {
  std::string html = "<!doctype html><p>remote</p>";
  for (const auto& name : names)
    html += "<iframe name='" + name + "' src='keel://localhost" + kListeningFrame + "'></iframe>";
  return html;
}

// A remote top page around a local frame: the frame's listener runs the frame's callback, and
// the top page's callback of the same number stays silent.
TEST_F(Bridge, AListenersCallbackRunsInItsOwnFrameOnly) {
  server_.page("/", listening_frames({"a"}));
  live::KeelHost host("main", server_.url("/"), {{kListeningFrame, kListeningFrameHtml}});
  host.wait_loaded(server_.url("/"));
  auto seen = host.run(kReports + R"js(
    document.querySelector("iframe").contentWindow.postMessage("emit", "*");
    await until((r) => r.heard || r.error);
    return [own, reports];
  )js");
  EXPECT_EQ(seen,
            nlohmann::json::parse(R"([1, [{"listening": ["a", 1]}, {"heard": ["a", 1, "a"]}]])"));
}

// A frame that listened and then moved to a document of another origin, or went, hears nothing
// more: neither its next document, whose callback has the same number, nor the top page. Its
// listener's event is sent before the one of frame "b", whose callback tells that both arrived.
TEST_F(Bridge, AListenerOfAFrameThatMovedOnRunsNothing) {
  server_.page("/", listening_frames({"a", "b"}));
  server_.page("/other", R"html(<!doctype html><script>
    const next = window.__keel_bridge__.callback((m) => parent.postMessage({wrong: m}, "*"));
    parent.postMessage({ready: next}, "*");
  </script>)html");
  const std::string navigate =
      "a.src = " + nlohmann::json(server_.url("/other")).dump() + "; await until((r) => r.ready);";
  struct Case {
    const char* name;
    std::string move;
    nlohmann::json reports;
  };
  for (const auto& [name, move, reports] : std::vector<Case>{
           {"navigated", navigate, nlohmann::json::parse(R"([{"listening": ["a", 1]}, {"ready": 1},
                                      {"listening": ["b", 1]}, {"heard": ["b", 1, "b"]}])")},
           {"removed", "a.remove();", nlohmann::json::parse(R"([{"listening": ["a", 1]},
                                      {"listening": ["b", 1]}, {"heard": ["b", 1, "b"]}])")},
       }) {
    live::KeelHost host("main", server_.url("/"), {{kListeningFrame, kListeningFrameHtml}});
    host.wait_loaded(server_.url("/"));
    auto seen = host.run(kReports + R"js(
      const [a, b] = document.querySelectorAll("iframe");
      a.contentWindow.postMessage("listen", "*");
      await until((r) => r.listening || r.error);
      )js" + move + R"js(
      b.contentWindow.postMessage("emit", "*");
      await until((r) => r.heard || r.error);
      return reports;
    )js");
    EXPECT_EQ(seen, reports) << name;
  }
}

TEST_F(Bridge, TenThousandConcurrentLocalCallsEachGetTheirOwnAnswer) {
  auto host = local_host("<p>local</p>");
  auto seen = host->run(R"js(
    const count = 10000;
    const settled = new Array(count).fill(0);
    let wrong = 0;
    await Promise.all(Array.from({length: count}, (_, i) =>
      window.__keel_bridge__.invoke("greet", {name: String(i)}).then(
        (value) => { settled[i]++; if (!value.startsWith("Hello, " + i + "!")) wrong++; },
        () => { settled[i]++; wrong++; })));
    await new Promise((done) => setTimeout(done, 200));
    return [settled.every((n) => n === 1), wrong];
  )js",
                        120s);
  EXPECT_EQ(seen, nlohmann::json({true, 0}));
}

TEST_F(Bridge, AMailtoLinkInLocalContentReachesTheDesktopsHandler) {
  auto host = local_host("<a href='mailto:someone@example.com' target='_blank'>mail</a>");
  host->run(R"js(document.querySelector("a").dispatchEvent(
    new MouseEvent("click", {bubbles: true, cancelable: true, button: 0}));)js");
  for (int i = 0; i < 100 && test_files::file_bytes(opened_record()).empty(); ++i)
    std::this_thread::sleep_for(100ms);
  EXPECT_EQ(test_files::file_bytes(opened_record()), "mailto:someone@example.com\n");
}

// The start page as a person uses it: typing and Enter, then the button.
TEST_F(Bridge, TheStartPageGreetsWhoeverIsTyped) {
  live::X11Display x11;
  live::KeelHost host("main", "/index.html");
  host.wait_loaded("keel://localhost/index.html");
  auto windows = x11.wait_for_windows(host.pid(), 30s);
  ASSERT_EQ(windows.size(), 1u);
  auto reply_becomes = [&](const std::string& text) {
    return host.run("const expected = " + nlohmann::json(text).dump() + ";" + R"js(
      const reply = document.querySelector("#greet-msg");
      for (let i = 0; i < 200 && reply.textContent !== expected; i++)
        await new Promise((done) => setTimeout(done, 50));
      return [reply.textContent, reply.children.length];
    )js");
  };

  host.run(R"js(document.querySelector("#greet-input").focus();)js");
  std::string window = std::to_string(windows.front().id);
  ASSERT_EQ(
      std::system(("xdotool windowfocus --sync " + window + " type --delay 20 'World'").c_str()),
      0);
  ASSERT_EQ(std::system("xdotool key Return"), 0);
  EXPECT_EQ(reply_becomes(greeting("World")), nlohmann::json({greeting("World"), 0}));

  // Markup in the name is shown as text.
  host.run(R"js(
    document.querySelector("#greet-input").value = "<b>bold</b>";
    document.querySelector("#greet-form button").click();
  )js");
  EXPECT_EQ(reply_becomes(greeting("<b>bold</b>")), nlohmann::json({greeting("<b>bold</b>"), 0}));

  // Two submissions in a row: the later one's greeting is the one that stays.
  host.run(R"js(
    const input = document.querySelector("#greet-input");
    const button = document.querySelector("#greet-form button");
    input.value = "first";
    button.click();
    input.value = "second";
    button.click();
  )js");
  EXPECT_EQ(reply_becomes(greeting("second")), nlohmann::json({greeting("second"), 0}));
}

}  // namespace
