#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "places/environment.hpp"

namespace keel::places {

// How the running program was installed: "appimage" inside an AppImage, "deb" when a Debian
// package lists its executable, nothing otherwise (a build tree, a copied file, another
// package manager).
std::optional<std::string> bundle_type(
    const Environment& environment, const std::filesystem::path& dpkg_info = "/var/lib/dpkg/info");

}  // namespace keel::places
