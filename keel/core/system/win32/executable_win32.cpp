/*
 * Asks Windows for the running program's own path, doubling the buffer until the whole path fits.
 */
#include <windows.h>

#include <string>

#include "system/executable.hpp"

namespace keel::system {

std::optional<std::filesystem::path> current_executable() {
  std::wstring path(MAX_PATH, L'\0');
  while (true) {
    DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return std::nullopt;
    // A path cut short reports the full buffer size, so only a smaller length is complete.
    if (length < path.size()) {
      path.resize(length);
      return std::filesystem::path(path);
    }
    path.resize(path.size() * 2);  // cut short: try again with more room
  }
}

}  // namespace keel::system
