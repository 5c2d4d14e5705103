/*
 * Finds the running program by reading the kernel's /proc/self/exe link, reporting failure as
 * nullopt without throwing.
 */
#include "system/executable.hpp"

#include <system_error>

namespace keel::system {

std::optional<std::filesystem::path> current_executable() {
  std::error_code ec;
  auto path = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return std::nullopt;
  return path;
}

}  // namespace keel::system
