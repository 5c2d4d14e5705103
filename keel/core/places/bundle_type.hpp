#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "places/environment.hpp"
#include "places/paths.hpp"

namespace keel::places {

// How the running program was installed, by the conventions of the platform whose paths `style`
// writes: with POSIX paths "appimage" inside an AppImage and "deb" when a Debian package lists
// its executable; with Windows paths "nsis" when it runs from the folder where the per-user
// installer put it (the install location of the identifier's uninstall entry). Nothing
// otherwise (a build tree, a copied file, another package manager).
std::optional<std::string> bundle_type(
    const Environment& environment, std::string_view identifier,
    paths::PathStyle style = paths::kNativePathStyle,
    const std::filesystem::path& dpkg_info = "/var/lib/dpkg/info");

}  // namespace keel::places
