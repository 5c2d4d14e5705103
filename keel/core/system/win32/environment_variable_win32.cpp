#include <cstdlib>

#include "system/environment_variable.hpp"
#include "system/win32/win32_text.hpp"

namespace keel::system {

std::optional<std::string> environment_variable(const std::string& name) {
  // The wide copy: the narrow one is in the ANSI code page, not UTF-8.
  const wchar_t* value = _wgetenv(to_wide(name).c_str());
  if (!value) return std::nullopt;
  return to_utf8(value);
}

std::optional<Error> set_environment_variable(const std::string& name, const std::string& value) {
  // Both the C runtime's copy and the process environment change, so that system libraries,
  // which read the latter, see the value.
  if (errno_t error = _wputenv_s(to_wide(name).c_str(), to_wide(value).c_str()); error != 0) {
    return Error{"the C runtime refused it (error " + std::to_string(error) + ")"};
  }
  return std::nullopt;
}

}  // namespace keel::system
