/*
 * Answers each Windows-only query with nothing, so shared callers can ask on POSIX systems without
 * a platform check.
 */
#include "system/windows_facts.hpp"

namespace keel::system {

std::optional<std::string> known_folder(KnownFolder) {
  return std::nullopt;
}

std::optional<std::string> user_registry_string(std::string_view, std::string_view) {
  return std::nullopt;
}

std::optional<std::string> long_path_name(std::string_view) {
  return std::nullopt;
}

}  // namespace keel::system
