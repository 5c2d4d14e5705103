#pragma once

#include <string>
#include <string_view>

#include "groups/environment.hpp"
#include "keel/error.hpp"

namespace keel::groups {

// Where the web engine keeps this app's website data and cache: the same folders pages know as
// "appData" and "appCache", so the engine and the path group never disagree.
struct EngineFolders {
  std::string data;
  std::string cache;
};

Result<EngineFolders> engine_folders(const Environment& environment, std::string_view identifier);

}  // namespace keel::groups
