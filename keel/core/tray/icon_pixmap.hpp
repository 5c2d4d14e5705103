#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "backend/rgba_image.hpp"

namespace keel::tray {

// The image's pixels as the notification area protocol carries them: 4 bytes a pixel, alpha,
// red, green, blue, in rows from the top.
std::vector<uint8_t> argb32_pixmap(const RgbaImage& image);

}  // namespace keel::tray
