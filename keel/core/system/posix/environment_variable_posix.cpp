/*
 * Reads one environment variable into an owned string; one set to nothing gives an empty string,
 * not nullopt.
 */
#include <cstdlib>

#include "system/environment_variable.hpp"

namespace keel::system {

std::optional<std::string> environment_variable(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  if (!value) return std::nullopt;
  return value;
}

}  // namespace keel::system
