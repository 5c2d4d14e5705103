#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace live {

// A web server on 127.0.0.1 for "remote" pages: answers GET requests from a table of pages,
// one connection at a time, each closed after its answer. Reachable as 127.0.0.1 and as
// localhost, which are two origins to the web engine. It stops when destroyed.
class LoopbackServer {
 public:
  LoopbackServer() : LoopbackServer(uint16_t{0}) {}
  // On a chosen port (0: any free one).
  explicit LoopbackServer(uint16_t port);
  // Answers every path with `html`.
  explicit LoopbackServer(std::string html);
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  void page(const std::string& path, std::string html);
  // The Cookie header of each request for `path` so far, in order; empty where there was none.
  std::vector<std::string> cookies_sent(const std::string& path);
  // How many requests for `path` have come so far.
  size_t requests(const std::string& path);
  // Answers `path` with exactly these bytes, status line and headers included.
  void response(const std::string& path, std::string raw);
  // From now on, closes each connection once the request is read, without an answer.
  void hang_up() { hanging_up_ = true; }
  std::string url(const std::string& path, const std::string& host = "127.0.0.1") const;
  int port() const { return port_; }
  // A loopback port that nothing listens on now, so connections to it are refused.
  static uint16_t unused_port();
  // Whether anything accepts connections on the loopback port now.
  static bool accepts(uint16_t port);

 private:
  void serve();
  void answer(int connection);

  int listener_ = -1;
  uint16_t port_ = 0;
  std::atomic<bool> stopping_{false};
  std::atomic<bool> hanging_up_{false};
  std::mutex mutex_;
  std::map<std::string, std::string> pages_;
  std::map<std::string, std::vector<std::string>> cookies_sent_;
  std::map<std::string, std::string> responses_;
  std::optional<std::string> every_path_;
  std::thread thread_;
};

}  // namespace live
