#pragma once

#include <cstdint>
#include <span>

#include "backend/shell_ops.hpp"

namespace keel::gtk {

// An image file's bytes decoded by gdk-pixbuf's loaders; see ShellOps::decode_image.
Result<RgbaImage> decode_with_pixbuf(std::span<const uint8_t> encoded, const ImageBounds& bounds);

}  // namespace keel::gtk
