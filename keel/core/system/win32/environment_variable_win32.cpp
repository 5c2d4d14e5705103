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

}  // namespace keel::system
