/*
 * Lets a page release an object it holds in the ResourceTable by id, which must outlive the plugin
 * because the handler refers to it.
 */
#include <array>

#include "groups/groups.hpp"

namespace keel::groups {

// The commands pages may ask of this group, and its default set.
constexpr std::array<std::string_view, 1> kResourcesCommands = {"close"};
constexpr access::Vocabulary kResourcesVocabulary{"core:resources", kResourcesCommands,
                                                  kResourcesCommands};

std::unique_ptr<Plugin> make_resources_group(ResourceTable& resources) {
  CommandGroup::Commands commands{
      {"close",
       [&resources](const Call& call) {
         auto id = call.id("rid");
         // Closing the same id twice fails the second time, since the entry is already gone.
         require_yours(resources.close(id, call.caller()), "holds no resource with id", id);
         return nlohmann::json();
       }},
  };
  return std::make_unique<CommandGroup>(kResourcesVocabulary, std::move(commands));
}

}  // namespace keel::groups
