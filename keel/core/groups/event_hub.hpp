#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "bridge/caller.hpp"

namespace keel::groups {

// The listeners that pages register for named events, and the delivery of emitted events to
// them. A listener belongs to the caller that registered it, in whose frame alone its page
// callback runs, and hears one event name: every emit of that name, and the emits addressed to
// its target label. A listener without a target belongs to the application and hears only
// emits to all.
class EventHub {
 public:
  // Runs the page callback `callback` of the frame and document that `owner` names, with
  // `message`; answers false when the owner's web view no longer exists.
  using Deliver = std::function<bool(const bridge::Caller& owner, uint64_t callback,
                                     const nlohmann::json& message)>;

  explicit EventHub(Deliver deliver) : deliver_(std::move(deliver)) {}

  // Names are non-empty and made of letters, digits, "-", "/", ":" and "_".
  static bool valid_event_name(std::string_view event);

  // The listener's id, unique for the run.
  uint64_t listen(std::string event, std::optional<std::string> target, bridge::Caller owner,
                  uint64_t callback);
  // Removes the listener when `caller` holds it.
  bridge::Holding unlisten(uint64_t id, const bridge::Caller& caller);

  // Each listener's callback receives {"event", "id" (the listener's), "payload"}.
  void emit(std::string_view event, const nlohmann::json& payload);
  void emit_to(std::string_view target, std::string_view event, const nlohmann::json& payload);

  // The documents that `gone` covers went away (navigated or closed): their listeners go.
  void drop(const bridge::Departure& gone);
  // The document that `caller` names is no longer shown in its frame: its listeners go.
  void drop_caller(const bridge::Caller& caller);

  // How many entries there are, of every caller.
  size_t size();

 private:
  struct Listener {
    std::string event;
    std::optional<std::string> target;
    bridge::Caller owner;
    uint64_t callback = 0;
  };

  void deliver(std::string_view event, const nlohmann::json& payload,
               const std::function<bool(const Listener&)>& hears);

  Deliver deliver_;
  std::mutex mutex_;
  std::map<uint64_t, Listener> listeners_;
  uint64_t next_id_ = 1;
};

}  // namespace keel::groups
