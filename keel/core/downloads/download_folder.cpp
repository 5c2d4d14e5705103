#include "downloads/download_folder.hpp"

#include "groups/base_directories.hpp"
#include "groups/command_group.hpp"

namespace keel::downloads {

std::optional<std::string> download_folder(const groups::Environment& environment,
                                           std::string_view identifier) {
  for (const char* name : {"download", "home"}) {
    try {
      return groups::base_directory(name, environment, identifier);
    } catch (const groups::CommandError&) {
      // The next one.
    }
  }
  return std::nullopt;
}

}  // namespace keel::downloads
