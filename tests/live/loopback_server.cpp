/*
 * Serves HTTP on the loopback address from a thread of its own, one connection at a time and one
 * response for each connection. Tests fill the tables of pages and raw responses while the thread
 * looks them up and records the Cookie header of each request it answers; mutex_ guards these
 * tables. A raw response for a path wins over the HTML given for every path, which wins over a
 * single page.
 */
#include "loopback_server.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace live {
namespace {

// Address and port go in network byte order. Port 0 leaves the choice to the kernel.
sockaddr_in loopback(uint16_t port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port);
  return address;
}

// The value of a request header, matched without regard to case; empty when absent.
std::string header(const std::string& request, const std::string& name) {
  // Starting at the first line break skips the request line.
  for (size_t line = request.find("\r\n"); line != std::string::npos;
       line = request.find("\r\n", line + 2)) {
    size_t start = line + 2, colon = request.find(':', start);
    size_t end = request.find("\r\n", start);
    // A colon beyond the end belongs to a later line. The name's length must match exactly, so
    // "Cookie" (6) does not match "Cookie2" (7).
    if (colon == std::string::npos || colon > end || colon - start != name.size()) continue;
    if (strncasecmp(request.c_str() + start, name.c_str(), name.size()) != 0) continue;
    size_t value = request.find_first_not_of(' ', colon + 1);
    return request.substr(value, end - value);
  }
  return {};
}

}  // namespace

LoopbackServer::LoopbackServer(uint16_t port) {
  listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address = loopback(port);
  socklen_t length = sizeof address;
  if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
      listen(listener_, 64) != 0 ||
      getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    throw std::runtime_error("cannot listen on the loopback address");
  }
  // getsockname has put the real port into address, which matters when 0 was asked for. The thread
  // starts last, once the listener and port are set.
  port_ = ntohs(address.sin_port);
  thread_ = std::thread([this] { serve(); });
}

LoopbackServer::LoopbackServer(std::string html) : LoopbackServer() {
  every_path_ = std::move(html);
}

uint16_t LoopbackServer::unused_port() {
  int bound = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address = loopback(0);
  socklen_t length = sizeof address;
  // Bound but never listening: the port is free again once closed.
  bool found = bound >= 0 && bind(bound, reinterpret_cast<sockaddr*>(&address), length) == 0 &&
               getsockname(bound, reinterpret_cast<sockaddr*>(&address), &length) == 0;
  if (bound >= 0) close(bound);
  if (!found) throw std::runtime_error("cannot find a free loopback port");
  return ntohs(address.sin_port);
}

// The kernel completes the connection for a listening socket, so no request is needed. A
// LoopbackServer on that port sees the connection close and records nothing.
bool LoopbackServer::accepts(uint16_t port) {
  int client = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address = loopback(port);
  bool connected =
      client >= 0 && connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  if (client >= 0) close(client);
  return connected;
}

LoopbackServer::~LoopbackServer() {
  // The flag must come before the join, or serve would not return. The listener is closed only
  // after the thread has stopped using it.
  stopping_ = true;
  thread_.join();
  close(listener_);
}

void LoopbackServer::page(const std::string& path, std::string html) {
  std::lock_guard lock(mutex_);
  pages_[path] = std::move(html);
}

std::vector<std::string> LoopbackServer::cookies_sent(const std::string& path) {
  std::lock_guard lock(mutex_);
  // There is one entry for each request, empty when it had no cookie, which is why requests can
  // count them. An unknown path gives an empty list.
  return cookies_sent_[path];
}

size_t LoopbackServer::requests(const std::string& path) {
  std::lock_guard lock(mutex_);
  return cookies_sent_[path].size();
}

// The text is sent as it stands, so it must hold the status line and headers itself. An empty one
// gives a 200 response with an empty body.
void LoopbackServer::response(const std::string& path, std::string raw) {
  std::lock_guard lock(mutex_);
  responses_[path] = std::move(raw);
}

std::string LoopbackServer::url(const std::string& path, const std::string& host) const {
  return "http://" + host + ":" + std::to_string(port_) + path;
}

void LoopbackServer::serve() {
  while (!stopping_) {
    pollfd waiting{listener_, POLLIN, 0};
    // Wakes at least every 100 ms to look at stopping_, which bounds how long an idle server
    // delays the destructor.
    if (poll(&waiting, 1, 100) <= 0) continue;
    int connection = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) continue;
    answer(connection);
    close(connection);
  }
}

void LoopbackServer::answer(int connection) {
  std::string request;
  char buffer[4096];
  while (request.find("\r\n\r\n") == std::string::npos) {
    pollfd readable{connection, POLLIN, 0};
    // A connection that stays silent for 2 seconds is dropped, since it would hold up all others
    // on this one thread.
    if (poll(&readable, 1, 2000) <= 0) return;
    ssize_t got = read(connection, buffer, sizeof buffer);
    if (got <= 0) return;
    request.append(buffer, static_cast<size_t>(got));
  }
  if (hanging_up_) return;
  // From "GET /a?x=1 HTTP/1.1" this takes "/a?x=1", then cuts it at the question mark to "/a".
  // Pages and cookies are therefore kept without the query.
  auto start = request.find(' ') + 1;
  std::string path = request.substr(start, request.find(' ', start) - start);
  path = path.substr(0, path.find('?'));
  std::string body, status = "200 OK", raw;
  {
    // The lock covers only the lookup and ends before the response is written, so a slow reader
    // does not block the test's calls.
    std::lock_guard lock(mutex_);
    cookies_sent_[path].push_back(header(request, "Cookie"));
    auto found = pages_.find(path);
    if (auto answer = responses_.find(path); answer != responses_.end()) {
      raw = answer->second;
    } else if (every_path_) {
      body = *every_path_;
    } else if (found == pages_.end()) {
      status = "404 Not Found";
    } else {
      body = found->second;
    }
  }
  std::string response =
      !raw.empty() ? raw
                   : "HTTP/1.1 " + status +
                         "\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
                         std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
  // write may take only part of the response, so the loop goes on from the first unsent byte.
  for (size_t sent = 0; sent < response.size();) {
    ssize_t wrote = write(connection, response.data() + sent, response.size() - sent);
    if (wrote <= 0) return;
    sent += static_cast<size_t>(wrote);
  }
}

}  // namespace live
