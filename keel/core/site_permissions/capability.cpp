/*
 * Maps capabilities to their stored names and back through one table, so both directions agree.
 */
#include "site_permissions/capability.hpp"

#include <array>
#include <utility>

namespace keel::site_permissions {
namespace {

// A new enumerator needs a row here, or its name comes back empty. Changing a name makes
// parse_answers reject files that hold the old one.
constexpr std::array<std::pair<Capability, std::string_view>, 3> kNames{{
    {Capability::notifications, "notifications"},
    {Capability::camera, "camera"},
    {Capability::microphone, "microphone"},
}};

}  // namespace

std::string_view capability_name(Capability capability) {
  for (const auto& [known, name] : kNames) {
    if (known == capability) return name;
  }
  return {};
}

std::optional<Capability> capability_named(std::string_view name) {
  for (const auto& [capability, known] : kNames) {
    if (known == name) return capability;
  }
  return std::nullopt;
}

}  // namespace keel::site_permissions
