#pragma once

#include <string>
#include <string_view>

#include "keel/error.hpp"
#include "places/environment.hpp"

namespace keel::engine {

// Where the web engine keeps this app's website data and cache: the same folders pages know as
// "appData" and "appCache", so the engine and the path group never disagree.
struct EngineFolders {
  std::string data;
  std::string cache;
};

Result<EngineFolders> engine_folders(const places::Environment& environment,
                                     std::string_view identifier);

}  // namespace keel::engine
