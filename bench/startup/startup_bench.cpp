// Start-up of corvane against a bare WebKitGTK program showing the same page in the same window:
// time from exec to the window mapped, to its first paint, to the page's load event and to the
// page's own colour on the screen, the UI process's peak RSS and the memory of all the program's
// processes; then the frames a busy page gets onto the screen in its first seconds. Measured in
// interleaved rounds, from outside: the pages are served on loopback by this harness, their load
// handlers report back with a request, and what reaches the screen is read from the X server.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "process_tree.hpp"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// The page's own colour, which neither program's window shows before the page.
constexpr unsigned long kPageColour = 0x2060a0;

constexpr const char* kPage =
    "<!doctype html><html><head><title>bench</title>"
    "<style>html,body{margin:0;height:100%;background:#2060a0}</style></head><body><h1>bench</h1>"
    "<script>addEventListener('load', () => fetch('/loaded'));</script></body></html>";

// A page that works in every frame, as a web app does while it starts: it rewrites a grid of
// text, computes for a few milliseconds and gives the whole page a colour of its own per frame
// (blue 0x40, the frame's number in red and green), from its load on.
constexpr const char* kBusyPage =
    "<!doctype html><html><head><title>busy</title>"
    "<style>html,body{margin:0;height:100%;background:#2060a0;overflow:hidden}"
    "#grid{display:grid;grid-template-columns:repeat(20,1fr);height:240px;overflow:hidden}</style>"
    "</head><body><div id=grid></div><script>"
    "const cells = [];"
    "for (let i = 0; i < 240; ++i) cells.push(grid.appendChild(document.createElement('div')));"
    "let frame = 0;"
    "function draw() {"
    "  ++frame;"
    "  document.body.style.background = `rgb(${frame & 255}, ${(frame >> 8) & 255}, 64)`;"
    "  cells.forEach((cell, i) => { cell.textContent = (frame * 31 + i * 17) % 9973; });"
    "  const until = performance.now() + 4;"
    "  while (performance.now() < until) {}"
    "  requestAnimationFrame(draw);"
    "}"
    "addEventListener('load', () => { fetch('/loaded'); requestAnimationFrame(draw); });"
    "</script></body></html>";

bool busy_page_colour(unsigned long pixel) {
  return (pixel & 0xff) == 0x40;
}

// Answers every request with the page of the round and notes when "/loaded" arrives.
class LoopbackServer {
 public:
  explicit LoopbackServer(int port) {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    int on = 1;
    setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(fd_, 64) != 0) {
      std::perror("bench server");
      std::exit(1);
    }
    std::thread([this] { serve(); }).detach();
  }

  void expect_load(const char* page) {
    std::lock_guard lock(mutex_);
    loaded_.reset();
    page_ = page;
  }

  std::optional<Clock::time_point> loaded() {
    std::lock_guard lock(mutex_);
    return loaded_;
  }

  std::optional<Clock::time_point> wait_load(std::chrono::seconds timeout) {
    std::unique_lock lock(mutex_);
    cv_.wait_for(lock, timeout, [&] { return loaded_.has_value(); });
    return loaded_;
  }

 private:
  void serve() {
    for (;;) {
      int client = accept(fd_, nullptr, nullptr);
      if (client < 0) continue;
      std::thread([this, client] { answer(client); }).detach();
    }
  }

  void answer(int client) {
    char buffer[4096];
    std::string request;
    while (request.find("\r\n\r\n") == std::string::npos) {
      ssize_t n = read(client, buffer, sizeof buffer);
      if (n <= 0) break;
      request.append(buffer, static_cast<size_t>(n));
    }
    std::string body;
    {
      std::lock_guard lock(mutex_);
      if (request.starts_with("GET /loaded")) {
        loaded_ = Clock::now();
        cv_.notify_all();
      }
      body = page_;
    }
    std::string response = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: " +
                           std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    (void)!write(client, response.data(), response.size());
    close(client);
  }

  int fd_;
  std::mutex mutex_;
  std::condition_variable cv_;
  std::optional<Clock::time_point> loaded_;
  const char* page_ = kPage;
};

long window_pid(Display* display, Window window) {
  Atom atom = XInternAtom(display, "_NET_WM_PID", False), type;
  int format;
  unsigned long items, after;
  unsigned char* data = nullptr;
  long pid = -1;
  if (XGetWindowProperty(display, window, atom, 0, 1, False, AnyPropertyType, &type, &format,
                         &items, &after, &data) == Success &&
      data && items == 1) {
    pid = *reinterpret_cast<long*>(data);
  }
  if (data) XFree(data);
  return pid;
}

double peak_rss_mb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.starts_with("VmHWM:")) return std::stod(line.substr(6)) / 1024.0;
  }
  return 0;
}

// The proportional set size of one process; nothing when it cannot be read.
std::optional<double> pss_mb(pid_t pid) {
  std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
  std::string line;
  while (std::getline(rollup, line)) {
    if (line.starts_with("Pss:")) return std::stod(line.substr(4)) / 1024.0;
  }
  return std::nullopt;
}

// Every process of the program: the UI process and all below it (the web and network
// processes, and the sandbox's helpers between them). Zero when one of them cannot be read, so
// that a figure is never a part passed off as the whole.
double total_pss_mb(pid_t pid) {
  double total = 0;
  std::vector<pid_t> all = live::descendants_named(pid, "");
  all.push_back(pid);
  for (pid_t process : all) {
    auto pss = pss_mb(process);
    if (!pss) return 0;
    total += *pss;
  }
  return total;
}

// The colour at the centre of the window, as the display shows it; nothing while the window
// cannot be read.
std::optional<unsigned long> centre_pixel(Display* display, Window window) {
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, window, &attributes)) return std::nullopt;
  XImage* image = XGetImage(display, window, attributes.width / 2, attributes.height / 2, 1, 1,
                            AllPlanes, ZPixmap);
  if (!image) return std::nullopt;
  unsigned long pixel = XGetPixel(image, 0, 0) & 0xffffff;
  XDestroyImage(image);
  return pixel;
}

// One program started and its first window followed from outside.
class Launch {
 public:
  Launch(Display* display, LoopbackServer& server, const char* page, std::vector<std::string> argv)
      : display_(display) {
    server.expect_load(page);
    std::vector<char*> args;
    for (auto& a : argv)
      args.push_back(a.data());
    args.push_back(nullptr);
    XSync(display, True);  // drop stale events
    start_ = Clock::now();
    if (posix_spawn(&pid_, args[0], nullptr, nullptr, args.data(), environ) != 0) {
      std::perror(args[0]);
      std::exit(1);
    }
  }

  ~Launch() {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }

  double ms_since_start(Clock::time_point when) const {
    return std::chrono::duration<double, std::milli>(when - start_).count();
  }

  // Waits for the window to be mapped (a MapNotify on the root for a window of this process)
  // and then calls `watch` with the colour at its centre about every half millisecond, until
  // `watch` returns false or 30 s have passed.
  template <typename Watch>
  void follow(double& map_ms, Watch watch) {
    auto deadline = start_ + std::chrono::seconds(30);
    Window mapped = None;
    while (Clock::now() < deadline) {
      while (XPending(display_)) {
        XEvent event;
        XNextEvent(display_, &event);
        if (event.type == MapNotify && mapped == None &&
            window_pid(display_, event.xmap.window) == pid_) {
          map_ms = ms_since_start(Clock::now());
          mapped = event.xmap.window;
        }
      }
      if (mapped != None) {
        auto pixel = centre_pixel(display_, mapped);
        if (pixel && !watch(*pixel, Clock::now())) return;
      }
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
  }

  pid_t pid() const { return pid_; }

 private:
  Display* display_;
  Clock::time_point start_;
  pid_t pid_;
};

struct Run {
  double map_ms = 0, paint_ms = 0, load_ms = 0, page_ms = 0, page_after_load_ms = 0, rss_mb = 0,
         pss_mb = 0, frames = 0;
};

// Painted: the centre of the window shows the white that both programs' web views show first, or
// already the page. Before its first paint a window shows whatever the display had there.
Run measure_start(Display* display, LoopbackServer& server, std::vector<std::string> argv) {
  Run run;
  Launch launch(display, server, kPage, std::move(argv));
  launch.follow(run.map_ms, [&](unsigned long pixel, Clock::time_point now) {
    if (run.paint_ms == 0 && (pixel == 0xffffff || pixel == kPageColour)) {
      run.paint_ms = launch.ms_since_start(now);
    }
    if (pixel != kPageColour) return true;
    run.page_ms = launch.ms_since_start(now);
    return false;
  });
  if (auto loaded = server.wait_load(std::chrono::seconds(30))) {
    run.load_ms = launch.ms_since_start(*loaded);
    if (run.page_ms > 0) run.page_after_load_ms = run.page_ms - run.load_ms;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  run.rss_mb = peak_rss_mb(launch.pid());
  run.pss_mb = total_pss_mb(launch.pid());
  return run;
}

// Frames of the busy page on the screen in the first seconds after its load: each change of the
// colour at the window's centre to another of the page's frame colours.
Run count_frames(Display* display, LoopbackServer& server, std::chrono::seconds window,
                 std::vector<std::string> argv) {
  Run run;
  Launch launch(display, server, kBusyPage, std::move(argv));
  unsigned long last = 0;
  launch.follow(run.map_ms, [&](unsigned long pixel, Clock::time_point now) {
    auto loaded = server.loaded();
    if (loaded && now > *loaded + window) return false;
    if (busy_page_colour(pixel) && pixel != last) ++run.frames;
    last = pixel;
    return true;
  });
  return run;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s CORVANE BARE PORT [ROUNDS [FRAME_SECONDS]]\n", argv[0]);
    return 2;
  }
  std::string corvane = argv[1], bare = argv[2];
  int port = std::atoi(argv[3]);
  int rounds = argc > 4 ? std::atoi(argv[4]) : 10;
  std::chrono::seconds frame_window(argc > 5 ? std::atoi(argv[5]) : 2);
  Display* display = XOpenDisplay(nullptr);
  if (!display) return std::fprintf(stderr, "no X display\n"), 1;
  // A window may be gone by the time its properties are read; that is not an error here.
  XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
  LoopbackServer server(port);
  std::string page = "http://127.0.0.1:" + std::to_string(port) + "/corvane/";

  std::vector<Run> ours, theirs;
  measure_start(display, server, {bare, page});  // warms the disk cache for both
  for (int i = 0; i < rounds; ++i) {
    Run bare_run = measure_start(display, server, {bare, page});
    Run our_run = measure_start(display, server, {corvane});
    bare_run.frames = count_frames(display, server, frame_window, {bare, page}).frames;
    our_run.frames = count_frames(display, server, frame_window, {corvane}).frames;
    theirs.push_back(bare_run);
    ours.push_back(our_run);
  }
  auto values = [](const std::vector<Run>& runs, double Run::*f) {
    std::vector<double> all;
    for (const auto& r : runs)
      all.push_back(r.*f);
    return all;
  };
  std::printf("startup, median of %d interleaved rounds; [the rounds' lowest, highest]\n", rounds);
  std::printf("%-34s %22s %22s %9s %9s  %s\n", "", "corvane", "bare", "ratio", "change", "goal");
  std::string frames_name =
      "busy page's frames, " + std::to_string(frame_window.count()) + " s from load";
  struct Figure {
    const char* name;
    double Run::*field;
    const char* goal;
  };
  for (auto [name, f, goal] : {Figure{"exec to mapped (ms)", &Run::map_ms, "<= 1.00x"},
                               Figure{"exec to first paint (ms)", &Run::paint_ms, ""},
                               Figure{"exec to loaded (ms)", &Run::load_ms, "<= 1.00x"},
                               Figure{"exec to page on screen (ms)", &Run::page_ms, "<= 1.00x"},
                               Figure{"load to page on screen (ms)", &Run::page_after_load_ms, ""},
                               Figure{frames_name.c_str(), &Run::frames, ">= 0.90x"},
                               Figure{"peak RSS, UI (MB)", &Run::rss_mb, "<= bare + 5 MB"},
                               Figure{"PSS, all processes (MB)", &Run::pss_mb, "<= bare + 5 MB"}}) {
    auto a = values(ours, f), b = values(theirs, f);
    auto [a_low, a_high] = std::minmax_element(a.begin(), a.end());
    auto [b_low, b_high] = std::minmax_element(b.begin(), b.end());
    char ours_text[32], theirs_text[32];
    std::snprintf(ours_text, sizeof ours_text, "%.1f [%.0f, %.0f]", median(a), *a_low, *a_high);
    std::snprintf(theirs_text, sizeof theirs_text, "%.1f [%.0f, %.0f]", median(b), *b_low, *b_high);
    double ma = median(a), mb = median(b);
    std::printf("%-34s %22s %22s %8.3fx %+9.1f  %s\n", name, ours_text, theirs_text,
                mb > 0 ? ma / mb : 0, ma - mb, goal);
  }
  return 0;
}
