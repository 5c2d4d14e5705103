#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace keel::groups {

// Channels that carry streamed data from native code to one page: the producer queues
// messages, the page fetches what has queued. A page reaches only its own web view's channels,
// and they go when the page goes.
class ChannelTable {
 public:
  // The channel's id, unique for the run.
  uint64_t open(std::string webview);
  // Queues a message; false when the channel is gone.
  bool push(uint64_t id, nlohmann::json message);
  // The queued messages in order, leaving the queue empty; nothing when `webview` has no
  // channel with that id.
  std::optional<std::vector<nlohmann::json>> take(uint64_t id, std::string_view webview);
  void drop_webview(std::string_view webview);

 private:
  struct Channel {
    std::string webview;
    std::vector<nlohmann::json> queued;
  };

  std::mutex mutex_;
  std::map<uint64_t, Channel> channels_;
  uint64_t next_id_ = 1;
};

}  // namespace keel::groups
