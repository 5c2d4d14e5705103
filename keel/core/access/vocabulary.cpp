/*
 * Turns a plug-in's command names into its permission rules and default set. The set refers to
 * rules by identifier, so its members go through the same rule_suffix as the rules themselves.
 */
#include <algorithm>
#include <string_view>

#include "access/vocabulary.hpp"

namespace keel::access {
namespace {

// "set_title" -> "set-title": rule identifiers use hyphens where command names use underscores.
std::string rule_suffix(std::string_view command) {
  std::string suffix(command);
  std::replace(suffix.begin(), suffix.end(), '_', '-');
  return suffix;
}

PermissionRule rule(std::string identifier) {
  PermissionRule rule;
  rule.identifier = std::move(identifier);
  return rule;
}

}  // namespace

PluginPermissions permissions_of(const Vocabulary& vocabulary) {
  PluginPermissions plugin;
  for (auto command : vocabulary.commands) {
    auto allow = rule("allow-" + rule_suffix(command));
    // The rule holds the command name with its underscores; only the identifier is hyphenated.
    allow.allowed_commands.emplace_back(command);
    auto deny = rule("deny-" + rule_suffix(command));
    deny.denied_commands.emplace_back(command);
    plugin.rules.emplace(allow.identifier, std::move(allow));
    plugin.rules.emplace(deny.identifier, std::move(deny));
  }
  PermissionGroup defaults;
  defaults.identifier = "default";
  for (auto command : vocabulary.default_commands) {
    // Each default command must also be in `commands`, or the set would name an allow rule that is
    // not made here.
    defaults.members.push_back("allow-" + rule_suffix(command));
  }
  defaults.members.insert(defaults.members.end(), vocabulary.default_extra_members.begin(),
                          vocabulary.default_extra_members.end());
  plugin.default_set = std::move(defaults);
  return plugin;
}

}  // namespace keel::access
