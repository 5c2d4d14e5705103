#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "keel/pattern.hpp"

namespace keel {

// Where a grant entry applies: pages the shell serves itself, or remote pages whose URL the
// pattern accepts.
struct GrantContext {
  enum class Kind { local, remote };
  Kind kind = Kind::local;
  std::optional<Pattern> remote_url;
};

struct GrantEntry {
  GrantContext context;
  std::vector<Pattern> windows;
  std::vector<Pattern> webviews;
  std::optional<uint64_t> scope_id;
};

struct GrantScope {
  std::vector<nlohmann::json> allow;
  std::vector<nlohmann::json> deny;
};

// The resolved access grants: what may be invoked, from where, with which scopes.
struct GrantTable {
  std::map<std::string, std::vector<GrantEntry>, std::less<>> allowed;
  std::map<std::string, std::vector<GrantEntry>, std::less<>> denied;
  std::map<uint64_t, GrantScope> command_scopes;
  std::map<std::string, GrantScope, std::less<>> plugin_scopes;
  bool program_grants_present = false;
};

}  // namespace keel
