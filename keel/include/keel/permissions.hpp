#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "keel/error.hpp"
#include "keel/grants.hpp"

namespace keel {

enum class Platform { windows, macos, gnu_linux, android, ios };

constexpr Platform current_platform() {
#if defined(_WIN32)
  return Platform::windows;
#elif defined(__APPLE__)
  return Platform::macos;
#elif defined(__ANDROID__)
  return Platform::android;
#else
  return Platform::gnu_linux;
#endif
}

// A named permission: the commands it allows or denies, and scope values for its plug-in.
struct PermissionRule {
  std::optional<uint64_t> version;
  std::string identifier;
  std::optional<std::string> description;
  std::vector<std::string> allowed_commands;
  std::vector<std::string> denied_commands;
  std::optional<std::vector<nlohmann::json>> scope_allow;
  std::optional<std::vector<nlohmann::json>> scope_deny;
  std::optional<std::vector<Platform>> platforms;  // absent: every platform
};

// A named set of permissions. A member is a bare identifier of the set's own plug-in, or a
// plug-in key, a colon and an identifier: the plug-in key is everything before the last colon.
struct PermissionGroup {
  std::string identifier;
  std::string description;
  std::vector<std::string> members;
};

struct PluginPermissions {
  std::optional<PermissionGroup> default_set;  // named "default"
  std::map<std::string, PermissionRule, std::less<>> rules;
  std::map<std::string, PermissionGroup, std::less<>> groups;
  std::optional<nlohmann::json> scope_schema;
};

// Plug-in key ("core:window", "opener") to the permissions that plug-in defines.
using PermissionCatalogue = std::map<std::string, PluginPermissions, std::less<>>;

// The source form of a grant: permissions given to windows and web views by label pattern.
struct Grant {
  std::vector<std::string> windows;
  std::vector<std::string> webviews;
  std::vector<std::string> remote_urls;            // empty: local content only
  std::optional<std::vector<Platform>> platforms;  // absent: every platform
  std::vector<std::string> members;
};

// The permissions of keel's built-in command groups ("core:*", and "core" for the set of all
// their defaults) and of the opener.
PermissionCatalogue builtin_permissions();

// Applies the grants to the catalogue for `platform`. Fails when a member names nothing in the
// catalogue or a pattern does not compile.
Result<GrantTable> resolve_grants(const PermissionCatalogue& catalogue,
                                  std::span<const Grant> grants,
                                  Platform platform = current_platform());

}  // namespace keel
