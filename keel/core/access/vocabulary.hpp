#pragma once

#include <span>
#include <string_view>

#include "keel/permissions.hpp"

namespace keel::access {

// A plug-in's command names, kept beside its handlers: every command it may be asked for, and
// its default set as the commands whose allow rules it lists followed by members that are not
// allow rules of its own commands.
struct Vocabulary {
  using Names = std::span<const std::string_view>;

  std::string_view plugin;  // as grants name it: "core:window", "opener"
  Names commands;
  Names default_commands;
  Names default_extra_members = {};
};

// An allow and a deny rule for each command ("allow-set-title" for set_title), and the default
// set.
PluginPermissions permissions_of(const Vocabulary& vocabulary);

}  // namespace keel::access
