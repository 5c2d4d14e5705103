#include "engine/engine_folders.hpp"

#include "places/base_directories.hpp"

namespace keel::engine {

Result<EngineFolders> engine_folders(const places::Environment& environment,
                                     std::string_view identifier) {
  auto data = places::base_directory("appData", environment, identifier);
  auto cache = places::base_directory("appCache", environment, identifier);
  for (const auto* folder : {&data, &cache}) {
    if (const auto* error = std::get_if<Error>(folder)) {
      return Error{"cannot place the web engine's data: " + error->description};
    }
  }
  return EngineFolders{std::get<std::string>(std::move(data)),
                       std::get<std::string>(std::move(cache))};
}

}  // namespace keel::engine
