/*
 * Tries two named base directories in order of preference and answers the first that resolves.
 */
#include "downloads/download_folder.hpp"

#include "places/base_directories.hpp"

namespace keel::downloads {

std::optional<std::string> download_folder(const places::Environment& environment,
                                           std::string_view identifier) {
  for (const char* name : {"download", "home"}) {
    auto folder = places::base_directory(name, environment, identifier);
    // Any other alternative of the variant means no path, so the next name is tried.
    if (auto* found = std::get_if<std::string>(&folder)) return std::move(*found);
  }
  return std::nullopt;
}

}  // namespace keel::downloads
