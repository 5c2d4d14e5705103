/*
 * Turns raw RGBA pixels into a PNG held in memory and wraps that as a base64 data URI.
 * png_data_uri runs encode_png first and passes its bytes to base64. A failed encoding ends the
 * chain with nothing, so a URI is never built from a partial image.
 */
#include "png_data_uri.hpp"

#include <png.h>

namespace keel::detail {

std::optional<std::vector<uint8_t>> encode_png(const Image& image) {
  // Widening to size_t first keeps the product out of narrower arithmetic; a 2 by 2 image must
  // hold exactly 16 bytes.
  if (image.width == 0 || image.height == 0 ||
      image.rgba.size() != size_t{image.width} * image.height * 4) {
    return std::nullopt;
  }
  png_image header{};
  header.version = PNG_IMAGE_VERSION;
  header.width = image.width;
  header.height = image.height;
  header.format = PNG_FORMAT_RGBA;
  // Asked once for the size, then written.
  png_alloc_size_t size = 0;
  if (!png_image_write_to_memory(&header, nullptr, &size, 0, image.rgba.data(), 0, nullptr)) {
    return std::nullopt;
  }
  std::vector<uint8_t> file(size);
  if (!png_image_write_to_memory(&header, file.data(), &size, 0, image.rgba.data(), 0, nullptr)) {
    return std::nullopt;
  }
  file.resize(size);
  return file;
}

std::string base64(std::span<const uint8_t> bytes) {
  static constexpr char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string text;
  text.reserve((bytes.size() + 2) / 3 * 4);
  for (size_t i = 0; i < bytes.size(); i += 3) {
    size_t left = bytes.size() - i;
    uint32_t group = uint32_t{bytes[i]} << 16;
    if (left > 1) group |= uint32_t{bytes[i + 1]} << 8;
    if (left > 2) group |= bytes[i + 2];
    text += kDigits[group >> 18];
    text += kDigits[(group >> 12) & 63];
    // One leftover byte 0x4D makes the group 0x4D0000, whose first two digits are T and Q, and
    // both missing bytes become padding: "TQ==".
    text += left > 1 ? kDigits[(group >> 6) & 63] : '=';
    text += left > 2 ? kDigits[group & 63] : '=';
  }
  return text;
}

std::optional<std::string> png_data_uri(const Image& image) {
  auto file = encode_png(image);
  if (!file) return std::nullopt;
  return "data:image/png;base64," + base64(*file);
}

}  // namespace keel::detail
