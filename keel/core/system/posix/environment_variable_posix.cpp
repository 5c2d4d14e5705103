#include <cstdlib>

#include "system/environment_variable.hpp"

namespace keel::detail {

bool set_environment_variable(const std::string& name, const std::filesystem::path& value) {
  return setenv(name.c_str(), value.c_str(), 1) == 0;
}

}  // namespace keel::detail
