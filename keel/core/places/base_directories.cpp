/*
 * Turns a directory name into its index in kBaseDirectoryNames and hands that index to the lookup
 * for the path style. The lookups never see the name, so their tables must keep the same order; an
 * unknown name gets an error listing the known ones.
 */
#include "places/base_directories.hpp"

#include <algorithm>

namespace keel::places {

Result<std::string> base_directory(std::string_view name, const Environment& environment,
                                   std::string_view identifier, paths::PathStyle style) {
  auto found = std::ranges::find(kBaseDirectoryNames, name);
  if (found == kBaseDirectoryNames.end()) {
    std::string known;
    for (auto known_name : kBaseDirectoryNames) {
      known += (known.empty() ? "" : ", ") + std::string(known_name);
    }
    return Error{"unknown directory \"" + std::string(name) + "\"; one of " + known};
  }
  auto which = static_cast<size_t>(found - kBaseDirectoryNames.begin());
  if (style == paths::PathStyle::windows) {
    return windows_base_directory(which, environment, identifier);
  }
  return xdg_base_directory(which, environment, identifier);
}

}  // namespace keel::places
