#pragma once

#include <string_view>

namespace corvane {

// The settings the product leaves to the build (CMake cache variables), as raw text: they are
// parsed, and rejected, while the application context is built.
struct BuildSettings {
  std::string_view home_url;
  std::string_view version;
  std::string_view identifier;
  std::string_view maker_name;
  // Where the build's Debian package installs the executable; empty when it makes none.
  std::string_view deb_executable;
};

const BuildSettings& build_settings();

}  // namespace corvane
