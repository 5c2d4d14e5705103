#include "groups/builtin_groups.hpp"

#include "groups/groups.hpp"

namespace keel::groups {

std::vector<std::unique_ptr<Plugin>> make_builtin_groups(const GroupServices& services) {
  // Groups with no commands on this platform yet answer each of theirs with an error that
  // says so.
  auto unavailable = [](const char* name) {
    return std::make_unique<CommandGroup>(name, CommandGroup::Commands{});
  };
  std::vector<std::unique_ptr<Plugin>> groups;
  groups.push_back(make_path_group(services.environment, services.context.config.identifier));
  groups.push_back(make_event_group(services.events));
  groups.push_back(make_window_group(services.shell));
  groups.push_back(make_webview_group(services.shell));
  groups.push_back(make_app_group(services.context, services.environment, services.events));
  groups.push_back(make_resources_group(services.resources));
  groups.push_back(unavailable("image"));
  groups.push_back(unavailable("menu"));
  groups.push_back(make_channel_group(services.channels));
  groups.push_back(unavailable("tray"));
  return groups;
}

}  // namespace keel::groups
