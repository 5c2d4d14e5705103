/*
 * Stores listeners by id and hands emitted events to those that match. Both forms of emit go
 * through deliver, which differs between them only in the filter it is given. It collects the
 * matches under the mutex and calls out after releasing it; a failed delivery leads back into
 * drop, which takes the mutex again.
 */
#include "groups/event_hub.hpp"

#include <algorithm>
#include <vector>

namespace keel::groups {

bool EventHub::valid_event_name(std::string_view event) {
  // The ranges are spelled out so that the result does not depend on the locale; a non-ASCII
  // letter is refused.
  return !event.empty() && std::ranges::all_of(event, [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '/' || c == ':' || c == '_';
  });
}

uint64_t EventHub::listen(std::string event, std::optional<std::string> target,
                          bridge::Caller owner, uint64_t callback) {
  std::lock_guard lock(mutex_);
  uint64_t id = next_id_++;
  listeners_.emplace(id, Listener{std::move(event), std::move(target), std::move(owner), callback});
  return id;
}

bridge::Holding EventHub::unlisten(uint64_t id, const bridge::Caller& caller) {
  std::lock_guard lock(mutex_);
  auto found = listeners_.find(id);
  if (found == listeners_.end()) return bridge::Holding::none;
  // The entry stays in place, and the caller learns that the id exists but is not its own.
  if (found->second.owner != caller) return bridge::Holding::someone_elses;
  listeners_.erase(found);
  return bridge::Holding::yours;
}

void EventHub::emit(std::string_view event, const nlohmann::json& payload) {
  deliver(event, payload, [](const Listener&) { return true; });
}

void EventHub::emit_to(std::string_view target, std::string_view event,
                       const nlohmann::json& payload) {
  // An empty optional never equals a label, so listeners without a target are skipped here.
  deliver(event, payload, [target](const Listener& l) { return l.target == target; });
}

void EventHub::drop(const bridge::Departure& gone) {
  std::lock_guard lock(mutex_);
  std::erase_if(listeners_, [&gone](const auto& entry) { return gone.covers(entry.second.owner); });
}

void EventHub::drop_caller(const bridge::Caller& caller) {
  std::lock_guard lock(mutex_);
  std::erase_if(listeners_, [&caller](const auto& entry) { return entry.second.owner == caller; });
}

void EventHub::deliver(std::string_view event, const nlohmann::json& payload,
                       const std::function<bool(const Listener&)>& hears) {
  struct Delivery {
    uint64_t id;
    bridge::Caller owner;
    uint64_t callback;
  };
  std::vector<Delivery> deliveries;
  {
    std::lock_guard lock(mutex_);
    for (const auto& [id, listener] : listeners_) {
      if (listener.event == event && hears(listener)) {
        // Copies are taken because the entry may be erased once the lock is released. The map is
        // ordered by id, so listeners are called in the order they registered.
        deliveries.push_back({id, listener.owner, listener.callback});
      }
    }
  }
  // Outside the lock: delivery calls into the web engine.
  for (const auto& delivery : deliveries) {
    nlohmann::json message{{"event", event}, {"id", delivery.id}, {"payload", payload}};
    // The mutex is not recursive, so drop may run only because the lock is already released. Later
    // deliveries in this batch are still tried.
    if (!deliver_(delivery.owner, delivery.callback, message)) drop({delivery.owner.webview});
  }
}

size_t EventHub::size() {
  std::lock_guard lock(mutex_);
  return listeners_.size();
}

}  // namespace keel::groups
