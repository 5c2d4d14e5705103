/*
 * Turns page calls into EventHub operations. Each handler first checks its arguments, throwing
 * CommandError on a bad event name or an empty target, and then passes the hub the event together
 * with the caller or payload it needs. The handlers hold the hub by reference, so it must outlive
 * the plugin built here.
 */
#include <array>

#include "groups/groups.hpp"

namespace keel::groups {

// The commands pages may ask of this group, and its default set.
constexpr std::array<std::string_view, 4> kEventCommands = {"emit", "emit_to", "listen",
                                                            "unlisten"};
constexpr std::array<std::string_view, 4> kEventDefaults = {"listen", "unlisten", "emit",
                                                            "emit_to"};
// The extern declaration in groups.hpp gives this constant external linkage; without that include,
// constexpr would keep it private to this file.
constexpr access::Vocabulary kEventVocabulary{"core:event", kEventCommands, kEventDefaults};
namespace {

using nlohmann::json;

// The hub stores and matches names without checking them, so the check has to happen here. "my
// event" is refused for its space.
std::string event_name(const Call& call) {
  auto event = call.string("event");
  if (!EventHub::valid_event_name(event)) {
    throw CommandError("invalid event name \"" + event +
                       "\": use letters, digits, \"-\", \"/\", \":\" and \"_\"");
  }
  return event;
}

std::string target_label(const Call& call) {
  auto target = call.string("target");
  if (target.empty()) throw CommandError("argument \"target\" must name a window or web view");
  return target;
}

}  // namespace

json listen_command(EventHub& events, const Call& call, std::optional<std::string> target) {
  auto event = event_name(call);
  return events.listen(std::move(event), std::move(target), call.caller(), call.id("handler"));
}

json unlisten_command(EventHub& events, const Call& call) {
  auto id = call.id("id");
  // Only a listener held by this caller ends normally; the hub's other two answers become
  // exceptions.
  require_yours(events.unlisten(id, call.caller()), "has no listener with id", id);
  return json();
}

std::unique_ptr<Plugin> make_event_group(EventHub& events) {
  CommandGroup::Commands commands{
      {"listen",
       [&events](const Call& call) {
         // A null target becomes the caller's own label, so this command cannot create an
         // application listener. An empty string is not null and is refused by target_label.
         auto target = call.value("target").is_null() ? std::string(call.webview_label())
                                                      : target_label(call);
         return listen_command(events, call, std::move(target));
       }},
      {"unlisten", [&events](const Call& call) { return unlisten_command(events, call); }},
      {"emit",
       [&events](const Call& call) {
         events.emit(event_name(call), call.value("payload"));
         return json();
       }},
      {"emit_to",
       [&events](const Call& call) {
         events.emit_to(target_label(call), event_name(call), call.value("payload"));
         return json();
       }},
  };
  return std::make_unique<CommandGroup>(kEventVocabulary, std::move(commands));
}

}  // namespace keel::groups
