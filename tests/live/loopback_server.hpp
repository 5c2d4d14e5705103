#pragma once

#include <atomic>
#include <string>
#include <thread>

namespace live {

// An HTTP server on 127.0.0.1 that answers every request with one fixed HTML page; the "remote"
// site of a test. It stops when destroyed.
class LoopbackServer {
 public:
  explicit LoopbackServer(std::string html);
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  int port() const { return port_; }

 private:
  void serve();

  std::string html_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace live
