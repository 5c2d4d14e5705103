/*
 * Keeps shared objects under ids and checks the owner before it gives one out or releases it. The
 * mutex guards the map and the id counter, but not the objects themselves.
 */
#include "groups/resource_table.hpp"

#include <vector>

namespace keel::groups {

uint64_t ResourceTable::add(bridge::Caller owner, std::shared_ptr<Resource> resource) {
  std::lock_guard lock(mutex_);
  // Ids rise from 1 and are not reused after a close, so an old id cannot reach a newer object.
  uint64_t id = next_id_++;
  entries_.emplace(id, Entry{std::move(owner), std::move(resource)});
  return id;
}

std::pair<bridge::Holding, std::shared_ptr<Resource>> ResourceTable::find(
    uint64_t id, const bridge::Caller& caller) {
  std::lock_guard lock(mutex_);
  auto found = entries_.find(id);
  if (found == entries_.end()) return {bridge::Holding::none, nullptr};
  if (found->second.owner != caller) return {bridge::Holding::someone_elses, nullptr};
  // The returned shared_ptr keeps the object alive for the caller even if another thread closes
  // the id meanwhile.
  return {bridge::Holding::yours, found->second.resource};
}

// Released objects are destroyed after the lock is let go: a destructor may call into the
// desktop, which may call back.
bridge::Holding ResourceTable::close(uint64_t id, const bridge::Caller& caller) {
  // Must be declared before the lock: locals are destroyed in reverse order, so the mutex is free
  // when the object goes.
  std::shared_ptr<Resource> released;
  std::lock_guard lock(mutex_);
  auto found = entries_.find(id);
  if (found == entries_.end()) return bridge::Holding::none;
  if (found->second.owner != caller) return bridge::Holding::someone_elses;
  released = std::move(found->second.resource);
  entries_.erase(found);
  return bridge::Holding::yours;
}

void ResourceTable::drop(const bridge::Departure& gone) {
  // Declared before the lock for the same reason as in close.
  std::vector<std::shared_ptr<Resource>> released;
  std::lock_guard lock(mutex_);
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (!gone.covers(it->second.owner)) {
      ++it;
      continue;
    }
    released.push_back(std::move(it->second.resource));
    it = entries_.erase(it);
  }
}

size_t ResourceTable::size() {
  std::lock_guard lock(mutex_);
  return entries_.size();
}

}  // namespace keel::groups
