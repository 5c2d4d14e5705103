#pragma once

#include <cstdint>
#include <vector>

namespace keel {

// An image's pixels: rows from the top, 4 bytes a pixel (red, green, blue, alpha), no padding.
struct RgbaImage {
  std::vector<uint8_t> rgba;
  uint32_t width = 0;
  uint32_t height = 0;
};

// The largest image a page may make.
struct ImageBounds {
  uint32_t max_side = 0;
  uint64_t max_pixels = 0;
};

}  // namespace keel
