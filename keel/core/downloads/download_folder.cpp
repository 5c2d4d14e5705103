#include "downloads/download_folder.hpp"

#include "groups/command_group.hpp"
#include "places/base_directories.hpp"

namespace keel::downloads {

std::optional<std::string> download_folder(const places::Environment& environment,
                                           std::string_view identifier) {
  for (const char* name : {"download", "home"}) {
    try {
      return places::base_directory(name, environment, identifier);
    } catch (const groups::CommandError&) {
      // The next one.
    }
  }
  return std::nullopt;
}

}  // namespace keel::downloads
