/*
 * Lets a page fetch what has queued in a channel, by the channel's id.
 */
#include "groups/groups.hpp"

namespace keel::groups {

std::unique_ptr<Plugin> make_channel_group(ChannelTable& channels) {
  CommandGroup::Commands commands{
      {std::string(kChannelFetch),
       [&channels](const Call& call) {
         auto id = call.id("id");
         std::vector<nlohmann::json> queued;
         // Throws for a caller that does not hold the channel, whose queue is then left as it was.
         require_yours(channels.take(id, call.caller(), queued), "has no channel with id", id);
         return nlohmann::json(std::move(queued));
       }},
  };
  return std::make_unique<CommandGroup>(std::string(kChannelGroup), std::move(commands));
}

}  // namespace keel::groups
