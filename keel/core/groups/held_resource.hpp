#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "groups/command_group.hpp"
#include "groups/resource_table.hpp"

namespace keel::groups {

// The caller's resource of type T under `id`. Throws CommandError "this page holds no <what>
// with id N" when the caller holds none of that type under the id, CallerNotAllowed when
// another caller holds it.
template <typename T>
std::shared_ptr<T> held_resource(ResourceTable& resources, const bridge::Caller& caller,
                                 uint64_t id, std::string_view what) {
  auto [holding, resource] = resources.find(id, caller);
  auto typed = std::dynamic_pointer_cast<T>(resource);
  if (holding == bridge::Holding::yours && !typed) holding = bridge::Holding::none;
  require_yours(holding, "holds no " + std::string(what) + " with id", id);
  return typed;
}

// The same for the id in the call's argument `name`.
template <typename T>
std::shared_ptr<T> held_resource(ResourceTable& resources, const Call& call, std::string_view name,
                                 std::string_view what) {
  return held_resource<T>(resources, call.caller(), call.id(name), what);
}

}  // namespace keel::groups
