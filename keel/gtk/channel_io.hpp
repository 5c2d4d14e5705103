#pragma once

// Reading and writing a bridge channel's non-blocking socket, for both of its ends (the UI
// process and the web extension, which builds on its own: header-only).

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "bridge/channel_frames.hpp"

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

// Hands each whole frame that has arrived in `in` to `take`, then drops them from `in`; false when
// a frame's length is one no frame has. Room for a frame still arriving is made at once: grown
// piece by piece, a frame of megabytes was copied again and again.
template <typename Take>
bool take_frames(std::string& in, Take take) {
  size_t used = 0;
  bridge::channel::Next next;
  while ((next = bridge::channel::next_frame(std::string_view(in).substr(used))).frame) {
    used += next.frame->size;
    take(*next.frame);
  }
  in.erase(0, used);
  if (next.awaited > in.capacity()) in.reserve(next.awaited);
  return !next.broken;
}

// What waits to be written. The front that went is dropped when all has gone, or once it is
// more than half: dropping each piece as it went moved the rest each time, which made a frame
// of megabytes take time quadratic in its size.
struct Outbox {
  std::string bytes;
  size_t sent = 0;

  bool empty() const { return sent == bytes.size(); }
};

// Writes what `fd` takes of `out`; true when some is left for when the socket can take more.
inline bool write_what_fits(int fd, Outbox& out) {
  while (!out.empty()) {
    // Not write(): a peer that has gone would raise SIGPIPE and end this process.
    ssize_t sent =
        ::send(fd, out.bytes.data() + out.sent, out.bytes.size() - out.sent, MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) continue;
    if (sent < 0) {
      bool later = errno == EAGAIN;
      if (out.sent > out.bytes.size() / 2) {
        // Whole multiples of 8, so that frames still start 8 bytes apart.
        size_t dropped = out.sent / bridge::channel::kAlignment * bridge::channel::kAlignment;
        out.bytes.erase(0, dropped);
        out.sent -= dropped;
      }
      // A socket that fails is found closed by the next read.
      return later;
    }
    out.sent += static_cast<size_t>(sent);
  }
  // The room stays, as it does in `in`: a page that sent one large call tends to send more, and
  // fresh memory costs a page fault each 4 KiB, which the profile showed costing more than
  // the copies.
  out.bytes.clear();
  out.sent = 0;
  return false;
}

}  // namespace keel::gtk::channel_io
