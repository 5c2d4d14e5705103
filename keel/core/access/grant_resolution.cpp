/*
 * Turns the access grants into one table keyed by the command as a page invokes it. For each grant
 * the resolver first compiles the window, web-view and URL patterns into entry templates. It then
 * follows the grant's members through the catalogue, recursing through sets until it reaches
 * rules, and copies the templates under the commands those rules allow or deny. The table grows
 * from grant to grant, and the first error ends the whole resolution without a table.
 */
#include <algorithm>
#include <set>
#include <utility>

#include "keel/permissions.hpp"

namespace keel {
namespace {

constexpr std::string_view kCorePrefix = "core:";

// The name a plug-in's commands are invoked under: its key without "core:".
std::string_view plugin_name(std::string_view key) {
  // "core:window" becomes "window", while "core" itself and "opener" lack the prefix and stay as
  // they are.
  if (key.starts_with(kCorePrefix)) key.remove_prefix(kCorePrefix.size());
  return key;
}

bool applies_to(const std::optional<std::vector<Platform>>& platforms, Platform platform) {
  // No list at all means every platform; an empty list means none.
  return !platforms || std::ranges::find(*platforms, platform) != platforms->end();
}

struct Reference {
  std::string_view plugin;
  std::string_view identifier;
};

// A member names its plug-in with everything before its last colon, or else belongs to
// `listing_plugin`.
Reference parse_reference(std::string_view member, std::string_view listing_plugin) {
  // The split is at the last colon because plug-in keys contain colons themselves:
  // "core:path:default" gives "core:path" and "default".
  auto colon = member.rfind(':');
  if (colon == std::string_view::npos) return {listing_plugin, member};
  return {member.substr(0, colon), member.substr(colon + 1)};
}

class Resolver {
 public:
  Resolver(const PermissionCatalogue& catalogue, Platform platform)
      : catalogue_(catalogue), platform_(platform) {}

  std::optional<Error> add(const Grant& grant) {
    // A grant for other platforms is skipped before its patterns and members are looked at, so a
    // mistake in it is not reported on this platform.
    if (!applies_to(grant.platforms, platform_)) return std::nullopt;
    if (auto error = entry_templates(grant)) return error;
    // Cleared for each grant because each has its own templates: a rule already reached by an
    // earlier grant must be applied again for this one's windows.
    reached_.clear();
    for (const auto& member : grant.members) {
      if (member.find(':') == std::string::npos) {
        return Error{"grant member `" + member + "` names no plug-in"};
      }
      if (auto error = expand(parse_reference(member, {}), member)) return error;
    }
    return std::nullopt;
  }

  GrantTable take() { return std::move(table_); }

 private:
  static std::optional<std::vector<Pattern>> compile_all(const std::vector<std::string>& sources) {
    std::vector<Pattern> patterns;
    for (const auto& source : sources) {
      auto pattern = Pattern::compile(source);
      if (!pattern) return std::nullopt;
      patterns.push_back(std::move(*pattern));
    }
    return patterns;
  }

  // One entry per context the grant names: local content, or each remote URL pattern.
  std::optional<Error> entry_templates(const Grant& grant) {
    auto windows = compile_all(grant.windows);
    auto webviews = compile_all(grant.webviews);
    if (!windows || !webviews) return Error{"a window or web-view pattern of a grant is malformed"};
    entries_.clear();
    GrantEntry entry;
    entry.windows = std::move(*windows);
    entry.webviews = std::move(*webviews);
    if (grant.remote_urls.empty()) {
      entries_.push_back(std::move(entry));
      return std::nullopt;
    }
    for (const auto& source : grant.remote_urls) {
      auto url = Pattern::compile(source);
      if (!url) return Error{"the remote URL pattern `" + source + "` of a grant is malformed"};
      entry.context = {GrantContext::Kind::remote, std::move(url)};
      // Copied, not moved, since the next URL needs the same window and web-view patterns.
      entries_.push_back(entry);
    }
    return std::nullopt;
  }

  // `via` is the grant member through which the reference was reached, for the error text.
  std::optional<Error> expand(Reference ref, std::string_view via) {
    auto plugin = catalogue_.find(ref.plugin);
    if (plugin == catalogue_.end()) return not_found(ref, via);
    // A set reached twice within one grant, through two sets or a cycle, adds nothing more.
    if (!reached_.emplace(std::string(ref.plugin), std::string(ref.identifier)).second) {
      return std::nullopt;
    }
    const auto& permissions = plugin->second;
    const PermissionGroup* group = nullptr;
    // "default" means the plug-in's default set if it has one. Otherwise a rule takes precedence
    // over a group with the same identifier.
    if (ref.identifier == "default" && permissions.default_set) {
      group = &*permissions.default_set;
    } else if (auto rule = permissions.rules.find(ref.identifier);
               rule != permissions.rules.end()) {
      apply(plugin->first, rule->second);
      return std::nullopt;
    } else if (auto named = permissions.groups.find(ref.identifier);
               named != permissions.groups.end()) {
      group = &named->second;
    } else {
      return not_found(ref, via);
    }
    for (const auto& member : group->members) {
      // A member without a colon is looked up in the plug-in whose set lists it, while `via` stays
      // the grant member that started the walk.
      if (auto error = expand(parse_reference(member, plugin->first), via)) return error;
    }
    return std::nullopt;
  }

  static Error not_found(Reference ref, std::string_view via) {
    return Error{"permission `" + std::string(ref.plugin) + ":" + std::string(ref.identifier) +
                 "`, reached from grant member `" + std::string(via) +
                 "`, is not in the permission catalogue"};
  }

  void apply(std::string_view plugin_key, const PermissionRule& rule) {
    if (!applies_to(rule.platforms, platform_)) return;
    auto name = plugin_name(plugin_key);
    bool has_commands = !rule.allowed_commands.empty() || !rule.denied_commands.empty();
    bool has_scope = rule.scope_allow || rule.scope_deny;
    if (!has_commands) {
      // Without commands the scope values belong to the plug-in as a whole and are added to those
      // of earlier rules. The opener's "allow-default-urls" ends up under "opener" this way.
      if (has_scope) append_scope(table_.plugin_scopes[std::string(name)], rule);
      return;
    }
    // Scope values that come with commands bind those commands only, through a scope of their
    // own; dropping them would widen what the commands may do.
    std::optional<uint64_t> scope_id;
    if (has_scope) {
      // Ids start at 1 and stay unique because scopes are only ever added. The size has to be read
      // before the next line inserts the new scope.
      scope_id = table_.command_scopes.size() + 1;
      append_scope(table_.command_scopes[*scope_id], rule);
    }
    add_entries(table_.allowed, name, rule.allowed_commands, scope_id);
    add_entries(table_.denied, name, rule.denied_commands, scope_id);
  }

  static void append_scope(GrantScope& scope, const PermissionRule& rule) {
    if (rule.scope_allow) {
      scope.allow.insert(scope.allow.end(), rule.scope_allow->begin(), rule.scope_allow->end());
    }
    if (rule.scope_deny) {
      scope.deny.insert(scope.deny.end(), rule.scope_deny->begin(), rule.scope_deny->end());
    }
  }

  void add_entries(std::map<std::string, std::vector<GrantEntry>, std::less<>>& map,
                   std::string_view name, const std::vector<std::string>& commands,
                   std::optional<uint64_t> scope_id) {
    for (const auto& command : commands) {
      // The key has the form in which the checker receives the command: "core:window" with
      // "set_title" gives "plugin:window|set_title".
      auto& entries = map["plugin:" + std::string(name) + "|" + command];
      // Each template is taken by value, so the scope id set here does not leak into the entries
      // of the grant's later rules.
      for (auto entry : entries_) {
        entry.scope_id = scope_id;
        entries.push_back(std::move(entry));
      }
    }
  }

  const PermissionCatalogue& catalogue_;
  Platform platform_;
  GrantTable table_;
  std::vector<GrantEntry> entries_;  // of the grant being added, without scope ids
  std::set<std::pair<std::string, std::string>> reached_;
};

}  // namespace

Result<GrantTable> resolve_grants(const PermissionCatalogue& catalogue,
                                  std::span<const Grant> grants, Platform platform) {
  Resolver resolver(catalogue, platform);
  for (const auto& grant : grants) {
    if (auto error = resolver.add(grant)) return *std::move(error);
  }
  return resolver.take();
}

}  // namespace keel
