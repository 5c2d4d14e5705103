// Hours of use in minutes: the program's shell (the live tests' keel_host, which runs the
// program's grants and command handler and can read keel's per-page tables) is driven through
// a cycle many times over, and at checkpoints the UI process's memory, descriptors and threads,
// the web processes alive and keel's tables are printed, with their growth per 1000 cycles
// after a warm-up. Then the web engine alone (bench/startup/bare_webview.c) goes through the same
// churn, so that what grows in the engine itself is known, and each growth is printed beside the
// engine's. Figures are printed, never judged.
//
//   soak_bench [CYCLES [PARTS]]
//
// PARTS, to find what grows: a comma-separated choice of navigate, frames, popup and calls
// (all of them by default).
// Each cycle: the top page goes to two remote pages and comes back; local iframes are made
// that hold an image, a menu and a listener, and go without giving them back (one removed,
// one navigated away); a popup opens from a click and closes itself; 100 bridge calls, half
// answered and half refused. Every 500 cycles the web processes are killed and the window
// recovers. The bare engine's cycle is the same without what needs the program: its page runs
// the cycle itself (a timer stands where the frames make their calls), its popups open without
// a click, and it makes no bridge calls and has no web process killed (it would not recover).

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "child_process.hpp"
#include "keel_host_client.hpp"
#include "loopback_server.hpp"
#include "process_tree.hpp"
#include "x11_display.hpp"

using namespace std::chrono_literals;
using nlohmann::json;

namespace {

constexpr int kKillEvery = 500;
constexpr int kCheckpoints = 20;
const std::string kHome = "/soak.html";

// The local page: one button under everything, which opens the popup; the frames it makes
// sit in a corner.
const std::string kHomePage = R"html(<!doctype html><title>soak</title>
<style>html, body { margin: 0; width: 100%; height: 100%; }
  #open { position: fixed; inset: 0; width: 100%; height: 100%; }
  iframe { position: fixed; right: 0; bottom: 0; width: 8px; height: 8px; }</style>
<button id="open">open</button>
<script>
  document.querySelector("#open").onclick = () => {
    window.popup = window.open(window.popupAddress, "", "width=300,height=300");
  };
  window.pixel = (async () => {
    const canvas = document.createElement("canvas");
    canvas.width = canvas.height = 1;
    canvas.getContext("2d").fillRect(0, 0, 1, 1);
    const blob = await new Promise((done) => canvas.toBlob(done, "image/png"));
    return Array.from(new Uint8Array(await blob.arrayBuffer()));
  })();
  // A frame whose document takes an image, a menu and a listener through its own bridge.
  window.holdingFrame = async () => {
    const frame = document.createElement("iframe");
    frame.src = "/frame.html";
    document.body.append(frame);
    await new Promise((done) => frame.onload = done);
    const bridge = frame.contentWindow.__keel_bridge__;
    await bridge.invoke("plugin:image|from_bytes", {bytes: await window.pixel});
    await bridge.invoke("plugin:menu|new", {kind: "menu", items: [{id: "a", text: "A"}]});
    await bridge.invoke("plugin:event|listen", {event: "tick", handler: bridge.callback(() => {})});
    return frame;
  };
</script>)html";

// The bare engine's page: the cycle's parts that need nothing of the program, run by the page.
// Its address carries the cycle it is at across top-level navigations, and every `every`
// cycles it asks for /tick, where the harness takes its checkpoints.
const std::string kBarePage = R"html(<!doctype html><title>bare soak</title>
<style>iframe { position: fixed; right: 0; bottom: 0; width: 8px; height: 8px; }</style>
<script>
  const query = new URLSearchParams(location.search);
  const parts = query.get("parts").split(",");
  const cycles = Number(query.get("cycles")), every = Number(query.get("every"));
  let n = Number(query.get("n"));
  const loaded = (frame) => new Promise((done) => frame.onload = done);
  const pause = (ms) => new Promise((done) => setTimeout(done, ms));
  async function frame() {
    const frame = document.createElement("iframe");
    frame.src = "/frame";
    document.body.append(frame);
    await loaded(frame);
    await pause(0);  // where the program's frames make their calls
    return frame;
  }
  async function cycle() {
    if (parts.includes("frames")) {
      const removed = await frame();
      const navigated = await frame();
      removed.remove();
      navigated.src = "/next";
      await loaded(navigated);
      navigated.remove();
    }
    if (parts.includes("popup")) {
      const popup = window.open("/popup", "", "width=300,height=300");
      while (popup && !popup.closed) await pause(25);
    }
    if (++n % every === 0) await fetch("/tick");
    if (n >= cycles) return;
    if (parts.includes("navigate")) {
      query.set("n", n);
      location.href = "/relay-a?next=" + encodeURIComponent("/bare?" + query);
    } else {
      setTimeout(cycle, 0);
    }
  }
  addEventListener("load", () => setTimeout(cycle, 0));
</script>)html";

// Two remote pages that pass the bare page on to the next address, as the program's top page
// goes through two.
const std::string kRelayA = R"html(<!doctype html><title>a</title><script>
  addEventListener("load", () => setTimeout(() => location.href = "/relay-b" + location.search, 0));
</script>)html";
const std::string kRelayB = R"html(<!doctype html><title>b</title><script>
  addEventListener("load", () => setTimeout(() => {
    location.href = new URLSearchParams(location.search).get("next");
  }, 0));
</script>)html";

struct Sample {
  int cycle = 0;
  double rss_mb = 0, pss_mb = 0;
  double fds = 0, threads = 0, web_processes = 0;
  // keel's tables: the bare engine has none.
  std::optional<double> listeners, resources, channels;
};

// A field of a /proc file of the form "Name:   value ...".
double proc_field(const std::string& file, const std::string& name) {
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(name + ":", 0) == 0) return std::strtod(line.c_str() + name.size() + 1, nullptr);
  }
  return 0;
}

// The UI process's figures; keel's tables are read separately, where there are any.
Sample sample(pid_t pid, int cycle) {
  std::string proc = "/proc/" + std::to_string(pid);
  Sample s;
  s.cycle = cycle;
  s.rss_mb = proc_field(proc + "/smaps_rollup", "Rss") / 1024;
  s.pss_mb = proc_field(proc + "/smaps_rollup", "Pss") / 1024;
  std::error_code error;
  for (auto it = std::filesystem::directory_iterator(proc + "/fd", error);
       !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
    ++s.fds;
  }
  s.threads = proc_field(proc + "/status", "Threads");
  s.web_processes = static_cast<double>(live::descendants_named(pid, "WebKitWebProc").size());
  return s;
}

Sample sample(live::KeelHost& host, int cycle) {
  Sample s = sample(host.pid(), cycle);
  json held = host.holdings();
  s.listeners = held["listeners"].get<double>();
  s.resources = held["resources"].get<double>();
  s.channels = held["channels"].get<double>();
  return s;
}

// Least-squares growth per 1000 cycles of one figure over the samples.
double growth(const std::vector<Sample>& samples, double (*figure)(const Sample&)) {
  double n = static_cast<double>(samples.size());
  if (n < 2) return 0;
  double sx = 0, sy = 0, sxx = 0, sxy = 0;
  for (const auto& s : samples) {
    sx += s.cycle;
    sy += figure(s);
    sxx += double(s.cycle) * s.cycle;
    sxy += s.cycle * figure(s);
  }
  double denominator = n * sxx - sx * sx;
  return denominator == 0 ? 0 : 1000 * (n * sxy - sx * sy) / denominator;
}

void print(const Sample& s) {
  auto table = [](const std::optional<double>& size) {
    return size ? std::to_string(static_cast<long>(*size)) : std::string("-");
  };
  std::printf("%7d %8.1f %8.1f %5.0f %7.0f %4.0f %9s %9s %8s\n", s.cycle, s.rss_mb, s.pss_mb, s.fds,
              s.threads, s.web_processes, table(s.listeners).c_str(), table(s.resources).c_str(),
              table(s.channels).c_str());
  std::fflush(stdout);
}

// Runs `script` after the current one has answered, for scripts that navigate the page away.
void navigate(live::KeelHost& host, const std::string& address) {
  host.run("setTimeout(() => { location.href = " + json(address).dump() + "; }, 0); return null;");
  host.wait_loaded(address);
}

void click_window(live::X11Display& x11, pid_t pid) {
  auto windows = x11.windows_of(pid);
  if (windows.empty()) throw std::runtime_error("the window is not shown");
  std::string id = std::to_string(windows.front().id);
  std::string command = "xdotool windowfocus --sync " + id + " mousemove --window " + id +
                        " 40 40 click 1 >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0) throw std::runtime_error("xdotool failed");
}

void kill_web_processes(pid_t host) {
  for (pid_t pid : live::descendants_named(host, "WebKitWebProc"))
    kill(pid, SIGKILL);
}

struct Parts {
  bool navigate = true, frames = true, popup = true, calls = true;
};

std::optional<Parts> parse_parts(const std::string& list) {
  Parts parts{false, false, false, false};
  std::stringstream in(list);
  for (std::string part; std::getline(in, part, ',');) {
    if (part == "navigate") {
      parts.navigate = true;
    } else if (part == "frames") {
      parts.frames = true;
    } else if (part == "popup") {
      parts.popup = true;
    } else if (part == "calls") {
      parts.calls = true;
    } else {
      return std::nullopt;
    }
  }
  return parts;
}

void cycle(live::KeelHost& host, live::X11Display& x11, live::LoopbackServer& server,
           const Parts& parts, int n) {
  const std::string local = "keel://localhost" + kHome;
  if (parts.navigate) {
    navigate(host, server.url("/a"));
    navigate(host, server.url("/b"));
    navigate(host, local);
  }

  if (parts.frames) {
    host.run(R"js(
    const removed = await window.holdingFrame();
    const navigated = await window.holdingFrame();
    removed.remove();
    navigated.src = "/next.html";
    await new Promise((done) => navigated.onload = done);
    navigated.remove();
    return null;
  )js");
  }

  if (parts.popup) {
    // Without a navigation in the cycle the last popup would still be there, closed.
    host.run("window.popup = null; window.popupAddress = " + json(server.url("/popup")).dump() +
             "; return null;");
    click_window(x11, host.pid());
    host.run(R"js(
    for (let i = 0; i < 200 && !(window.popup && window.popup.closed); ++i) {
      await new Promise((done) => setTimeout(done, 25));
    }
    return null;
  )js");
  }

  if (parts.calls) {
    host.run(R"js(
    const bridge = window.__keel_bridge__;
    const calls = [];
    for (let i = 0; i < 50; ++i) {
      calls.push(bridge.invoke("greet", {name: "soak"}));
      calls.push(bridge.invoke("plugin:nowhere|nothing", {}).catch(() => null));
    }
    await Promise.all(calls);
    return null;
  )js");
  }

  if (n % kKillEvery == 0) {
    kill_web_processes(host.pid());
    host.wait_loaded(local);
  }
}

std::string part_list(const Parts& parts) {
  std::string list;
  for (auto [on, name] : {std::pair{parts.navigate, "navigate"}, std::pair{parts.frames, "frames"},
                          std::pair{parts.popup, "popup"}, std::pair{parts.calls, "calls"}}) {
    if (on) list += (list.empty() ? "" : ",") + std::string(name);
  }
  return list;
}

void print_header() {
  std::printf("%7s %8s %8s %5s %7s %4s %9s %9s %8s\n", "cycle", "RSS MB", "PSS MB", "fds",
              "threads", "web", "listeners", "resources", "channels");
}

struct Run {
  std::vector<Sample> samples;
  double seconds = 0;
};

Run run_program(live::X11Display& x11, live::LoopbackServer& server, int cycles,
                const Parts& parts) {
  live::KeelHost host("main", kHome,
                      {{kHome, kHomePage},
                       {"/frame.html", "<!doctype html><p>frame</p>"},
                       {"/next.html", "<!doctype html><p>next</p>"}});
  host.wait_loaded("keel://localhost" + kHome);
  std::printf(
      "the program: %d cycles of %s, a checkpoint every %d, web processes killed every "
      "%d\n",
      cycles, part_list(parts).c_str(), cycles / kCheckpoints, kKillEvery);
  print_header();
  Run run{{sample(host, 0)}};
  print(run.samples.back());
  auto started = std::chrono::steady_clock::now();
  int every = cycles / kCheckpoints;
  for (int n = 1; n <= cycles; ++n) {
    cycle(host, x11, server, parts, n);
    if (n % every == 0) {
      run.samples.push_back(sample(host, n));
      print(run.samples.back());
    }
  }
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  return run;
}

// The engine alone: the page runs the cycle, and each of its /tick requests is a checkpoint.
Run run_bare(live::LoopbackServer& server, int cycles, Parts parts) {
  parts.calls = false;
  int every = cycles / kCheckpoints;
  std::string address =
      server.url("/bare?parts=" + part_list(parts) + "&cycles=" + std::to_string(cycles) +
                 "&every=" + std::to_string(every) + "&n=0");
  live::ChildProcess bare(BARE_WEBVIEW_BINARY, {address, "--popups-unasked"});
  std::printf("\nthe bare engine: %d cycles of %s, a checkpoint every %d\n", cycles,
              part_list(parts).c_str(), every);
  print_header();
  Run run;
  auto started = std::chrono::steady_clock::now();
  auto last_news = started;
  size_t ticks_seen = 0;
  bool begun = false;
  while (run.samples.size() <= kCheckpoints) {
    auto now = std::chrono::steady_clock::now();
    if (!bare.running() || now - last_news > 120s) {
      throw std::runtime_error("the bare engine stopped its churn; its stderr:\n" +
                               bare.stderr_text());
    }
    if (!begun && server.requests("/bare") > 0) {
      begun = true;
      last_news = now;
      run.samples.push_back(sample(bare.pid(), 0));
      print(run.samples.back());
    }
    if (size_t ticks = server.requests("/tick"); begun && ticks > ticks_seen) {
      ticks_seen = ticks;
      last_news = now;
      run.samples.push_back(sample(bare.pid(), static_cast<int>(ticks) * every));
      print(run.samples.back());
    }
    std::this_thread::sleep_for(20ms);
  }
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  return run;
}

// The samples after the first quarter, which warms the engine's caches and pools.
std::vector<Sample> settled(const Run& run, int cycles) {
  std::vector<Sample> kept;
  for (const auto& s : run.samples) {
    if (s.cycle >= cycles / 4) kept.push_back(s);
  }
  return kept;
}

}  // namespace

int main(int argc, char** argv) {
  int cycles = argc > 1 ? std::atoi(argv[1]) : 1500;
  auto parts = argc > 2 ? parse_parts(argv[2]) : Parts{};
  if (cycles < kCheckpoints || !parts) {
    std::fprintf(stderr,
                 "usage: soak_bench [CYCLES [PARTS]]: at least %d cycles; parts of navigate, "
                 "frames, popup, calls\n",
                 kCheckpoints);
    return 2;
  }
  live::X11Display x11;
  live::LoopbackServer server;
  server.page("/a", "<!doctype html><title>a</title><p>remote a</p>");
  server.page("/b", "<!doctype html><title>b</title><p>remote b</p>");
  server.page("/popup",
              "<!doctype html><title>popup</title><script>addEventListener('load', () => "
              "setTimeout(() => window.close(), 0));</script>");
  server.page("/bare", kBarePage);
  server.page("/relay-a", kRelayA);
  server.page("/relay-b", kRelayB);
  server.page("/frame", "<!doctype html><p>frame</p>");
  server.page("/next", "<!doctype html><p>next</p>");
  server.page("/tick", "");

  Run program = run_program(x11, server, cycles, *parts);
  bool bare_runs = parts->navigate || parts->frames || parts->popup;
  Run bare = bare_runs ? run_bare(server, cycles, *parts) : Run{};

  std::printf("\ngrowth per 1000 cycles after cycle %d (the program: %.0f s, %.2f s a cycle",
              cycles / 4, program.seconds, program.seconds / cycles);
  if (bare_runs) std::printf("; the bare engine: %.0f s", bare.seconds);
  std::printf("):\n%-14s %9s %12s %14s   %s\n", "", "program", "bare engine", "program - bare",
              "goal");
  struct Figure {
    const char* name;
    double (*value)(const Sample&);
    bool engine_has_it;
    const char* goal;
  } figures[] = {
      {"UI RSS (MB)", [](const Sample& s) { return s.rss_mb; }, true, "< 1 (program - bare)"},
      {"UI PSS (MB)", [](const Sample& s) { return s.pss_mb; }, true, ""},
      {"descriptors", [](const Sample& s) { return s.fds; }, true, "0"},
      {"threads", [](const Sample& s) { return s.threads; }, true, "0"},
      {"web processes", [](const Sample& s) { return s.web_processes; }, true, "0"},
      {"listeners", [](const Sample& s) { return s.listeners.value_or(0); }, false, "0"},
      {"resources", [](const Sample& s) { return s.resources.value_or(0); }, false, "0"},
      {"channels", [](const Sample& s) { return s.channels.value_or(0); }, false, "0"},
  };
  auto program_settled = settled(program, cycles), bare_settled = settled(bare, cycles);
  for (const auto& f : figures) {
    double ours = growth(program_settled, f.value);
    if (f.engine_has_it && bare_runs) {
      double engine = growth(bare_settled, f.value);
      std::printf("%-14s %+9.2f %+12.2f %+14.2f   %s\n", f.name, ours, engine, ours - engine,
                  f.goal);
    } else {
      std::printf("%-14s %+9.2f %12s %14s   %s\n", f.name, ours, "", "", f.goal);
    }
  }
  return 0;
}
