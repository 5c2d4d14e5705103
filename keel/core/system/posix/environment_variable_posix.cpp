#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "system/environment_variable.hpp"

namespace keel::system {

std::optional<std::string> environment_variable(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  if (!value) return std::nullopt;
  return value;
}

std::optional<Error> set_environment_variable(const std::string& name, const std::string& value) {
  if (setenv(name.c_str(), value.c_str(), 1) != 0) return Error{std::strerror(errno)};
  return std::nullopt;
}

}  // namespace keel::system
