#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace icon_codec {

// One image of a Windows icon file, as its directory entry describes it.
struct IcoEntry {
  uint32_t width = 0;  // 256 where the file stores 0
  uint32_t height = 0;
  uint8_t colour_count = 0;
  uint16_t planes = 0;
  uint16_t bits_per_pixel = 0;
  std::span<const uint8_t> image;  // the image's bytes inside the file
};

// The entries of a Windows icon file in file order. Throws std::runtime_error describing the
// fault when the file is not a well-formed icon file.
std::vector<IcoEntry> read_ico(std::span<const uint8_t> file);

}  // namespace icon_codec
