#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "keel/config.hpp"
#include "places/environment.hpp"
#include "places/paths.hpp"

namespace keel::places {

// How the running program was installed, by the conventions of the platform whose paths `style`
// writes. With POSIX paths: "appimage" inside an AppImage (its runtime says so in the
// environment), else the bundle type of the package the build made when the executable runs from
// where that package puts it. With Windows paths: "nsis" when it runs from the folder where the
// per-user installer put it (the install location of the identifier's uninstall entry). Nothing
// otherwise (a build tree, a copied file, another package manager).
std::optional<std::string> bundle_type(const Environment& environment, std::string_view identifier,
                                       std::span<const PackagedExecutable> packaged,
                                       paths::PathStyle style = paths::kNativePathStyle);

}  // namespace keel::places
