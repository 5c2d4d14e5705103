#pragma once

// Reading and writing a bridge channel's non-blocking socket, for both of its ends (the UI
// process and the web extension, which builds on its own: header-only).

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace keel::gtk::channel_io {

// Appends to `in` what has arrived on `fd`; false once the other end has closed it, or it failed.
inline bool read_arrived(int fd, std::string& in) {
  char buffer[64 * 1024];
  for (;;) {
    ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got > 0) {
      in.append(buffer, static_cast<size_t>(got));
    } else if (got < 0 && errno == EINTR) {
      continue;
    } else {
      return got < 0 && errno == EAGAIN;
    }
  }
}

// Writes what `fd` takes of `out` and drops it from `out`; true when some is left for when the
// socket can take more.
inline bool write_what_fits(int fd, std::string& out) {
  while (!out.empty()) {
    // Not write(): a peer that has gone would raise SIGPIPE and end this process.
    ssize_t sent = ::send(fd, out.data(), out.size(), MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) continue;
    // A socket that fails is found closed by the next read.
    if (sent < 0) return errno == EAGAIN;
    out.erase(0, static_cast<size_t>(sent));
  }
  return false;
}

}  // namespace keel::gtk::channel_io
