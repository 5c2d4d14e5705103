#pragma once

#include <cstdint>
#include <string>

namespace keel::bridge {

// The sender of a call as the web engine reports it: its web view, the frame in it and that
// frame's document origin. What a page holds in the shell (channels, resources, listeners)
// belongs to the caller that made it, and no other caller reaches it.
struct Caller {
  std::string webview;
  uint64_t frame = 0;
  std::string origin;
  friend bool operator==(const Caller&, const Caller&) = default;
};

// Whether a caller holds the entry it names by id.
enum class Holding { yours, someone_elses, none };

}  // namespace keel::bridge
