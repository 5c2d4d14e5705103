// Hours of use in minutes: the program's shell (the live tests' keel_host, which runs the
// program's grants and command handler and can read keel's per-page tables) is driven through
// a cycle many times over, and at checkpoints the UI process's memory, descriptors and threads,
// the web processes alive and keel's tables are printed, with their growth per 1000 cycles
// after a warm-up. Figures are printed, never judged.
//
//   soak_bench [CYCLES [PARTS]]
//
// PARTS, to find what grows: a comma-separated choice of navigate, frames, popup and calls
// (all of them by default).
// Each cycle: the top page goes to two remote pages and comes back; local iframes are made
// that hold an image, a menu and a listener, and go without giving them back (one removed,
// one navigated away); a popup opens from a click and closes itself; 100 bridge calls, half
// answered and half refused. Every 500 cycles the web processes are killed and the window
// recovers.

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

struct Sample {
  int cycle = 0;
  double rss_mb = 0, pss_mb = 0;
  double fds = 0, threads = 0, web_processes = 0;
  double listeners = 0, resources = 0, channels = 0;
};

// A field of a /proc file of the form "Name:   value ...".
double proc_field(const std::string& file, const std::string& name) {
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(name + ":", 0) == 0) return std::strtod(line.c_str() + name.size() + 1, nullptr);
  }
  return 0;
}

Sample sample(live::KeelHost& host, int cycle) {
  std::string proc = "/proc/" + std::to_string(host.pid());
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
  s.web_processes =
      static_cast<double>(live::descendants_named(host.pid(), "WebKitWebProc").size());
  json held = host.holdings();
  s.listeners = held["listeners"].get<double>();
  s.resources = held["resources"].get<double>();
  s.channels = held["channels"].get<double>();
  return s;
}

// Least-squares growth per 1000 cycles of one figure over the samples.
double growth(const std::vector<Sample>& samples, double Sample::*figure) {
  double n = static_cast<double>(samples.size());
  if (n < 2) return 0;
  double sx = 0, sy = 0, sxx = 0, sxy = 0;
  for (const auto& s : samples) {
    sx += s.cycle;
    sy += s.*figure;
    sxx += double(s.cycle) * s.cycle;
    sxy += s.cycle * (s.*figure);
  }
  double denominator = n * sxx - sx * sx;
  return denominator == 0 ? 0 : 1000 * (n * sxy - sx * sy) / denominator;
}

void print(const Sample& s) {
  std::printf("%7d %8.1f %8.1f %5.0f %7.0f %4.0f %9.0f %9.0f %8.0f\n", s.cycle, s.rss_mb, s.pss_mb,
              s.fds, s.threads, s.web_processes, s.listeners, s.resources, s.channels);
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

}  // namespace

int main(int argc, char** argv) {
  int cycles = argc > 1 ? std::atoi(argv[1]) : 1800;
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
  live::KeelHost host("main", kHome,
                      {{kHome, kHomePage},
                       {"/frame.html", "<!doctype html><p>frame</p>"},
                       {"/next.html", "<!doctype html><p>next</p>"}});
  host.wait_loaded("keel://localhost" + kHome);

  std::printf("soak: %d cycles, a checkpoint every %d, web processes killed every %d\n", cycles,
              cycles / kCheckpoints, kKillEvery);
  std::printf("%7s %8s %8s %5s %7s %4s %9s %9s %8s\n", "cycle", "RSS MB", "PSS MB", "fds",
              "threads", "web", "listeners", "resources", "channels");
  std::vector<Sample> samples{sample(host, 0)};
  print(samples.back());
  auto started = std::chrono::steady_clock::now();
  int every = cycles / kCheckpoints;
  for (int n = 1; n <= cycles; ++n) {
    cycle(host, x11, server, *parts, n);
    if (n % every == 0) {
      samples.push_back(sample(host, n));
      print(samples.back());
    }
  }
  double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

  // The first quarter warms the engine's caches and pools.
  std::vector<Sample> settled;
  for (const auto& s : samples) {
    if (s.cycle >= cycles / 4) settled.push_back(s);
  }
  std::printf("\n%d cycles in %.0f s (%.2f s a cycle); growth per 1000 cycles after cycle %d:\n",
              cycles, seconds, seconds / cycles, cycles / 4);
  struct Figure {
    const char* name;
    double Sample::*value;
    const char* goal;
  } figures[] = {
      {"UI RSS (MB)", &Sample::rss_mb, "< 1"},
      {"UI PSS (MB)", &Sample::pss_mb, ""},
      {"descriptors", &Sample::fds, "0"},
      {"threads", &Sample::threads, "0"},
      {"web processes", &Sample::web_processes, "0"},
      {"listeners", &Sample::listeners, "0"},
      {"resources", &Sample::resources, "0"},
      {"channels", &Sample::channels, "0"},
  };
  for (const auto& f : figures) {
    std::printf("  %-14s %+9.2f   goal %s\n", f.name, growth(settled, f.value),
                *f.goal ? f.goal : "(none)");
  }
  return 0;
}
