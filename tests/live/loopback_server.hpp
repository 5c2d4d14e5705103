#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace live {

// A web server on 127.0.0.1 for "remote" pages: answers GET requests from a table of pages,
// one connection at a time, each closed after its answer. Reachable as 127.0.0.1 and as
// localhost, which are two origins to the web engine. It stops when destroyed.
class LoopbackServer {
 public:
  LoopbackServer();
  // Answers every path with `html`.
  explicit LoopbackServer(std::string html);
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  void page(const std::string& path, std::string html);
  std::string url(const std::string& path, const std::string& host = "127.0.0.1") const;
  int port() const { return port_; }

 private:
  void serve();
  void answer(int connection);

  int listener_ = -1;
  uint16_t port_ = 0;
  std::atomic<bool> stopping_{false};
  std::mutex mutex_;
  std::map<std::string, std::string> pages_;
  std::optional<std::string> every_path_;
  std::thread thread_;
};

}  // namespace live
