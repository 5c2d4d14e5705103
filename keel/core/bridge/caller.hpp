#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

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

// What has gone from a web view: one frame's document, or every document it showed. What the
// callers there held in the shell goes with them.
struct Departure {
  std::string_view webview;
  std::optional<uint64_t> frame = std::nullopt;  // none: every frame

  bool covers(const Caller& caller) const {
    return caller.webview == webview && (!frame || caller.frame == *frame);
  }
};

// Whether a caller holds the entry it names by id.
enum class Holding { yours, someone_elses, none };

}  // namespace keel::bridge
