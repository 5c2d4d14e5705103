#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace icon_codec {

// Decoded pixels: 8-bit RGBA, rows from the top.
struct RgbaImage {
  std::vector<uint8_t> rgba;
  uint32_t width = 0;
  uint32_t height = 0;
};

// Decodes a PNG that already holds 8-bit RGBA in sRGB, so that its pixels come out exactly as
// stored. Any other PNG is refused rather than converted. Throws std::runtime_error with
// the reason.
RgbaImage decode_png_rgba(std::span<const uint8_t> png);

}  // namespace icon_codec
