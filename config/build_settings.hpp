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
};

const BuildSettings& build_settings();

}  // namespace corvane
