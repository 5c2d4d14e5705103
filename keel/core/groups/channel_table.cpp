/*
 * Keeps queues of streamed messages by channel id, each tied to its owner. One mutex guards the
 * map and the id counter, and each method holds it throughout, so producers and fetching pages may
 * be on different threads.
 */
#include "groups/channel_table.hpp"

namespace keel::groups {

uint64_t ChannelTable::open(bridge::Caller owner) {
  std::lock_guard lock(mutex_);
  // Ids are not reused, so a late push to a dropped channel finds nothing rather than a newer
  // channel.
  uint64_t id = next_id_++;
  channels_.emplace(id, Channel{std::move(owner), {}});
  return id;
}

bool ChannelTable::push(uint64_t id, nlohmann::json message) {
  std::lock_guard lock(mutex_);
  auto found = channels_.find(id);
  if (found == channels_.end()) return false;
  found->second.queued.push_back(std::move(message));
  return true;
}

bridge::Holding ChannelTable::take(uint64_t id, const bridge::Caller& caller,
                                   std::vector<nlohmann::json>& queued) {
  std::lock_guard lock(mutex_);
  auto found = channels_.find(id);
  if (found == channels_.end()) return bridge::Holding::none;
  if (found->second.owner != caller) return bridge::Holding::someone_elses;
  // The exchange leaves an empty queue: a message is given out once, and the channel stays open
  // for more.
  queued = std::exchange(found->second.queued, {});
  return bridge::Holding::yours;
}

void ChannelTable::drop(const bridge::Departure& gone) {
  std::lock_guard lock(mutex_);
  std::erase_if(channels_, [&gone](const auto& entry) { return gone.covers(entry.second.owner); });
}

size_t ChannelTable::size() {
  std::lock_guard lock(mutex_);
  return channels_.size();
}

}  // namespace keel::groups
