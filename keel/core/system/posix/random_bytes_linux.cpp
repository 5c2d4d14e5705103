/*
 * Fills a buffer from getrandom, looping because a call may deliver fewer bytes than asked or be
 * interrupted by a signal before delivering any.
 */
#include <sys/random.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "system/random_bytes.hpp"

namespace keel::system {

std::optional<Error> random_bytes(std::span<uint8_t> bytes) {
  size_t filled = 0;
  while (filled < bytes.size()) {
    ssize_t got = getrandom(bytes.data() + filled, bytes.size() - filled, 0);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return Error{std::strerror(errno)};
    filled += static_cast<size_t>(got);
  }
  return std::nullopt;
}

}  // namespace keel::system
