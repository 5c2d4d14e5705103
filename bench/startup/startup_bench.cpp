// Start-up of corvane against a bare WebKitGTK program showing the same page in the same window:
// time from exec to the window mapped, to its first paint and to the page's load event, the UI
// process's peak RSS and the memory of all the program's processes, measured in interleaved rounds.
// The page is served on loopback by this harness; its load handler reports back with a request, so
// both programs are timed by the same signal.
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

constexpr const char* kPage =
    "<!doctype html><html><head><title>bench</title></head><body><h1>bench</h1>"
    "<script>addEventListener('load', () => fetch('/loaded'));</script></body></html>";

// Answers every request with the page and notes when "/loaded" arrives.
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

  void expect_load() {
    std::lock_guard lock(mutex_);
    loaded_.reset();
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
    if (request.starts_with("GET /loaded")) {
      std::lock_guard lock(mutex_);
      loaded_ = Clock::now();
      cv_.notify_all();
    }
    std::string body = kPage;
    std::string response = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: " +
                           std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    (void)!write(client, response.data(), response.size());
    close(client);
  }

  int fd_;
  std::mutex mutex_;
  std::condition_variable cv_;
  std::optional<Clock::time_point> loaded_;
};

struct Run {
  double map_ms = 0, paint_ms = 0, load_ms = 0, rss_mb = 0, pss_mb = 0;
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

// Painted: the centre of the window shows the white that both programs' web views show first.
// Before its first paint a window shows whatever the display had there.
bool painted(Display* display, Window window) {
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, window, &attributes)) return false;
  XImage* image = XGetImage(display, window, attributes.width / 2, attributes.height / 2, 1, 1,
                            AllPlanes, ZPixmap);
  if (!image) return false;
  bool white = (XGetPixel(image, 0, 0) & 0xffffff) == 0xffffff;
  XDestroyImage(image);
  return white;
}

Run measure(Display* display, LoopbackServer& server, std::vector<std::string> argv) {
  server.expect_load();
  std::vector<char*> args;
  for (auto& a : argv)
    args.push_back(a.data());
  args.push_back(nullptr);
  XSync(display, True);  // drop stale events
  auto start = Clock::now();
  pid_t pid;
  if (posix_spawn(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) {
    std::perror(args[0]);
    std::exit(1);
  }
  Run run;
  // Mapped: a MapNotify on the root for a window of this process.
  auto since_start = [&] {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  };
  auto deadline = start + std::chrono::seconds(30);
  Window mapped = None;
  while (run.paint_ms == 0 && Clock::now() < deadline) {
    while (XPending(display)) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type == MapNotify && mapped == None &&
          window_pid(display, event.xmap.window) == pid) {
        run.map_ms = since_start();
        mapped = event.xmap.window;
      }
    }
    if (mapped != None && painted(display, mapped)) run.paint_ms = since_start();
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  if (auto loaded = server.wait_load(std::chrono::seconds(30))) {
    run.load_ms = std::chrono::duration<double, std::milli>(*loaded - start).count();
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  run.rss_mb = peak_rss_mb(pid);
  run.pss_mb = total_pss_mb(pid);
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  return run;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s CORVANE BARE PORT [ROUNDS]\n", argv[0]);
    return 2;
  }
  std::string corvane = argv[1], bare = argv[2];
  int port = std::atoi(argv[3]);
  int rounds = argc > 4 ? std::atoi(argv[4]) : 10;
  Display* display = XOpenDisplay(nullptr);
  if (!display) return std::fprintf(stderr, "no X display\n"), 1;
  // A window may be gone by the time its properties are read; that is not an error here.
  XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
  LoopbackServer server(port);
  std::string page = "http://127.0.0.1:" + std::to_string(port) + "/corvane/";

  std::vector<Run> ours, theirs;
  measure(display, server, {bare, page});  // warms the disk cache for both
  for (int i = 0; i < rounds; ++i) {
    theirs.push_back(measure(display, server, {bare, page}));
    ours.push_back(measure(display, server, {corvane}));
  }
  auto field = [](const std::vector<Run>& runs, double Run::*f) {
    std::vector<double> values;
    for (const auto& r : runs)
      values.push_back(r.*f);
    return median(values);
  };
  std::printf("startup, median of %d interleaved rounds\n", rounds);
  std::printf("%-26s %10s %10s %9s %9s  %s\n", "", "corvane", "bare", "ratio", "change", "goal");
  struct Figure {
    const char* name;
    double Run::*field;
    const char* goal;
  };
  for (auto [name, f, goal] : {Figure{"exec to mapped (ms)", &Run::map_ms, "<= 1.00x"},
                               Figure{"exec to first paint (ms)", &Run::paint_ms, ""},
                               Figure{"exec to loaded (ms)", &Run::load_ms, "<= 1.00x"},
                               Figure{"peak RSS, UI (MB)", &Run::rss_mb, "<= bare + 5 MB"},
                               Figure{"PSS, all processes (MB)", &Run::pss_mb, "<= bare + 5 MB"}}) {
    double a = field(ours, f), b = field(theirs, f);
    std::printf("%-26s %10.1f %10.1f %8.3fx %+9.1f  %s\n", name, a, b, b > 0 ? a / b : 0, a - b,
                goal);
  }
  return 0;
}
