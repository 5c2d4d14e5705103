#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "bridge/caller.hpp"

namespace keel::groups {

// Channels that carry streamed data from native code to one page: the producer queues
// messages, the page fetches what has queued. A channel belongs to the caller it was opened
// for, and goes when its document goes.
class ChannelTable {
 public:
  // The channel's id, unique for the run.
  uint64_t open(bridge::Caller owner);
  // Queues a message; false when the channel is gone.
  bool push(uint64_t id, nlohmann::json message);
  // Moves the queued messages, in order, to `queued` when `caller` holds the channel.
  bridge::Holding take(uint64_t id, const bridge::Caller& caller,
                       std::vector<nlohmann::json>& queued);
  // Releases what the callers that `gone` covers held.
  void drop(const bridge::Departure& gone);

  // How many entries there are, of every caller.
  size_t size();

 private:
  struct Channel {
    bridge::Caller owner;
    std::vector<nlohmann::json> queued;
  };

  std::mutex mutex_;
  std::map<uint64_t, Channel> channels_;
  uint64_t next_id_ = 1;
};

}  // namespace keel::groups
