#pragma once

#include <cstdint>
#include <span>

#include "backend/shell_ops.hpp"

namespace keel::win32 {

// An image file's bytes decoded by the Windows Imaging Component (PNG, JPEG, ICO, BMP, GIF, ...)
// into RGBA; see ShellOps::decode_image. Called on a thread in a COM apartment.
Result<RgbaImage> decode_with_wic(std::span<const uint8_t> encoded, const ImageBounds& bounds);

}  // namespace keel::win32
