#include <cstdlib>

#include "system/environment_variable.hpp"

namespace keel::detail {

bool set_environment_variable(const std::string& name, const std::filesystem::path& value) {
  // The runtime's own copy and the process environment both change, so that system libraries
  // (which read the latter) see the value.
  std::wstring wide_name(name.begin(), name.end());  // variable names are ASCII
  return _wputenv_s(wide_name.c_str(), value.c_str()) == 0;
}

}  // namespace keel::detail
