#include "engine/engine_folders.hpp"

#include "groups/command_group.hpp"
#include "places/base_directories.hpp"

namespace keel::engine {

Result<EngineFolders> engine_folders(const places::Environment& environment,
                                     std::string_view identifier) {
  try {
    return EngineFolders{base_directory("appData", environment, identifier),
                         base_directory("appCache", environment, identifier)};
  } catch (const groups::CommandError& error) {
    return Error{std::string("cannot place the web engine's data: ") + error.what()};
  }
}

}  // namespace keel::engine
