#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "keel/assets.hpp"
#include "keel/config.hpp"
#include "keel/grants.hpp"

namespace keel {

// A decoded image: 8-bit RGBA, rows from the top. The pixels are referenced, never copied.
struct Image {
  std::span<const uint8_t> rgba;
  uint32_t width = 0;
  uint32_t height = 0;
};

// Everything the shell is told about the program, built once at start-up and owned by the
// shell for the life of the process.
struct Context {
  Config config;
  PackageInfo package;
  std::optional<Image> default_window_icon;
  // The default window icon drawn at other sizes, for a backend that lets the desktop pick by the
  // display's scale, and for keel's own pages on a display of a higher scale.
  std::vector<Image> window_icon_sizes;
  std::optional<Image> app_icon;
  GrantTable grants;
  AssetStore assets;
  std::optional<std::vector<std::string>> global_api_scripts;

  // The name people know the program by: the configured product name, else the package's.
  std::string product_name() const { return config.product_name.value_or(package.name); }
};

}  // namespace keel
