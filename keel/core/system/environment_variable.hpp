#pragma once

#include <optional>
#include <string>

#include "keel/error.hpp"

namespace keel::system {

// A variable of this process's environment; nothing when it is not set.
std::optional<std::string> environment_variable(const std::string& name);

// Sets a variable of this process's environment, replacing any value it had.
std::optional<Error> set_environment_variable(const std::string& name, const std::string& value);

}  // namespace keel::system
