#pragma once

#include <string>
#include <string_view>

#include "keel/error.hpp"
#include "places/environment.hpp"
#include "places/paths.hpp"

namespace keel::engine {

// Where the web engine keeps this app's website data (cookies, logins, storage) and cache, so
// that they persist across runs, in the folders pages know through the path group: the engine
// and the path group never disagree. With POSIX paths these are the "appData" and "appCache"
// folders; the engine on Windows keeps both in one user data folder, "EBWebView" in
// "appLocalData".
struct EngineFolders {
  std::string data;
  std::string cache;
};

Result<EngineFolders> engine_folders(
    const places::Environment& environment, std::string_view identifier,
    places::paths::PathStyle style = places::paths::kNativePathStyle);

}  // namespace keel::engine
