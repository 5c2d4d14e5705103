#include <string>
#include <vector>

#include "access/vocabulary.hpp"
#include "builtin_groups.hpp"
#include "keel/permissions.hpp"
#include "plugins/opener_permissions.hpp"

namespace keel {

// Made from the vocabularies that the built-in groups and plug-ins keep beside their handlers.
PermissionCatalogue builtin_permissions() {
  PermissionCatalogue catalogue;
  // "core" holds no commands; its default set gathers the defaults of the built-in groups.
  std::vector<std::string> core_defaults;
  for (const auto* vocabulary : groups::builtin_vocabularies()) {
    catalogue.emplace(vocabulary->plugin, access::permissions_of(*vocabulary));
    core_defaults.push_back(std::string(vocabulary->plugin) + ":default");
  }
  PluginPermissions core;
  core.default_set = PermissionGroup{"default", "", std::move(core_defaults)};
  catalogue.emplace("core", std::move(core));

  auto opener = access::permissions_of(plugins::kOpenerVocabulary);
  opener.rules.emplace(plugins::kOpenerUrlsRule, plugins::opener_default_urls());
  catalogue.emplace(plugins::kOpenerVocabulary.plugin, std::move(opener));
  return catalogue;
}

}  // namespace keel
