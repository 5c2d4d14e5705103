#pragma once

#include "config/build_settings.hpp"
#include "keel/config.hpp"

namespace corvane {

inline constexpr const char* kProductName = "Corvane";

// The main window's definition, with the home URL already parsed.
keel::WindowConfig main_window(keel::Url home_url);

// The configuration record around the main window.
keel::Config configuration(const BuildSettings& settings, keel::WindowConfig main_window);

keel::PackageInfo package_info(keel::SemVer version);

}  // namespace corvane
