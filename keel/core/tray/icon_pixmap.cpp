/*
 * Moves each pixel's alpha byte to the front, so 10 20 30 FF becomes FF 10 20 30.
 */
#include "tray/icon_pixmap.hpp"

namespace keel::tray {

std::vector<uint8_t> argb32_pixmap(const RgbaImage& image) {
  std::vector<uint8_t> argb(image.rgba.size());
  // Leftover bytes short of a whole pixel stay zero.
  for (std::size_t at = 0; at + 3 < image.rgba.size(); at += 4) {
    argb[at] = image.rgba[at + 3];
    argb[at + 1] = image.rgba[at];
    argb[at + 2] = image.rgba[at + 1];
    argb[at + 3] = image.rgba[at + 2];
  }
  return argb;
}

}  // namespace keel::tray
