#pragma once

#include <optional>
#include <span>
#include <string>

#include "keel/config.hpp"
#include "places/environment.hpp"

namespace keel::places {

// How the running program was installed: "appimage" inside an AppImage (its runtime says so in
// the environment), the bundle type of the package the build made when the executable runs from
// where that package puts it, nothing otherwise (a build tree, a copied file, another package).
std::optional<std::string> bundle_type(const Environment& environment,
                                       std::span<const PackagedExecutable> packaged);

}  // namespace keel::places
