/*
 * Looks up base directories for the app's identifier and hands them back as the engine's data and
 * cache folders. The path style picks the branch, and the first failed lookup seen ends the call,
 * its reason kept behind a common prefix.
 */
#include "engine/engine_folders.hpp"

#include <array>

#include "places/base_directories.hpp"

namespace keel::engine {
namespace {

Error unplaced(const Error& why) {
  return Error{"cannot place the web engine's data: " + why.description};
}

}  // namespace

Result<EngineFolders> engine_folders(const places::Environment& environment,
                                     std::string_view identifier, places::paths::PathStyle style) {
  using places::base_directory;
  if (style == places::paths::PathStyle::windows) {
    auto local = base_directory("appLocalData", environment, identifier, style);
    if (const auto* error = std::get_if<Error>(&local)) return unplaced(*error);
    std::array<std::string, 2> parts{std::get<std::string>(std::move(local)), "EBWebView"};
    auto folder = places::paths::join(parts, style);
    return EngineFolders{folder, folder};
  }
  auto data = base_directory("appData", environment, identifier, style);
  auto cache = base_directory("appCache", environment, identifier, style);
  // With both lookups failed, the data folder's error is reported, as it comes first. Past this
  // loop both hold strings, which std::get needs.
  for (const auto* folder : {&data, &cache}) {
    if (const auto* error = std::get_if<Error>(folder)) return unplaced(*error);
  }
  return EngineFolders{std::get<std::string>(std::move(data)),
                       std::get<std::string>(std::move(cache))};
}

}  // namespace keel::engine
