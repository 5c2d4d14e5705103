#pragma once

#include <optional>
#include <string>

namespace keel::system {

// A variable of this process's environment; nothing when it is not set.
std::optional<std::string> environment_variable(const std::string& name);

}  // namespace keel::system
