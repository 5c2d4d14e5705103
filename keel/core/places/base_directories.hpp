#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "keel/error.hpp"
#include "places/environment.hpp"
#include "places/paths.hpp"

namespace keel::places {

// The base directories as pages name them.
inline constexpr std::array<std::string_view, 23> kBaseDirectoryNames = {
    "appCache",   "appConfig", "appData",  "appLocalData", "appLog",   "audio",
    "cache",      "config",    "data",     "desktop",      "document", "download",
    "executable", "font",      "home",     "localData",    "picture",  "public",
    "resource",   "runtime",   "template", "temp",         "video"};

// The absolute path of a base directory named as pages name it ("appData", "download", ...), by
// the conventions of the platform whose paths `style` writes: the XDG way for POSIX paths, the
// Known Folders for Windows paths. The app folders are the identifier's folders among them. An
// error for an unknown name and for a directory that this system does not define.
Result<std::string> base_directory(std::string_view name, const Environment& environment,
                                   std::string_view identifier,
                                   paths::PathStyle style = paths::kNativePathStyle);

// A convention's way to each folder, listed in the order of kBaseDirectoryNames: the name as a
// reader's guide, and how the convention's `Finder` finds it.
template <typename Finder>
struct NamedFolder {
  std::string_view name;
  std::function<Result<std::string>(const Finder&)> find;
};
template <typename Finder>
using FolderTable = std::array<NamedFolder<Finder>, kBaseDirectoryNames.size()>;

// Each convention, for kBaseDirectoryNames[which].
Result<std::string> xdg_base_directory(size_t which, const Environment& environment,
                                       std::string_view identifier);
Result<std::string> windows_base_directory(size_t which, const Environment& environment,
                                           std::string_view identifier);

}  // namespace keel::places
