#pragma once

#include <cstdint>

namespace keel {

// Geometry in physical pixels: logical pixels times the scale factor.
struct PhysicalPosition {
  int32_t x = 0;
  int32_t y = 0;
};

struct PhysicalSize {
  uint32_t width = 0;
  uint32_t height = 0;
};

}  // namespace keel
