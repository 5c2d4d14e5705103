/*
 * Places the engine's data and cache in the "appData" and "appCache" folders. A lookup that throws
 * CommandError is caught here, so that callers get an error value instead.
 */
#include "groups/engine_folders.hpp"

#include "groups/base_directories.hpp"
#include "groups/command_group.hpp"

namespace keel::groups {

Result<EngineFolders> engine_folders(const Environment& environment, std::string_view identifier) {
  try {
    return EngineFolders{base_directory("appData", environment, identifier),
                         base_directory("appCache", environment, identifier)};
  } catch (const CommandError& error) {
    return Error{std::string("cannot place the web engine's data: ") + error.what()};
  }
}

}  // namespace keel::groups
