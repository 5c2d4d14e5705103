#pragma once

#include <optional>
#include <string>

#include "keel/error.hpp"

namespace keel::system {

// Sets a variable of this process's environment, replacing any value it had.
std::optional<Error> set_environment_variable(const std::string& name, const std::string& value);

}  // namespace keel::system
