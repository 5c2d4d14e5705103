/*
 * Decodes a PNG through libpng's simplified API in two steps. The header comes first, and the
 * pixel buffer is allocated only once format, colour space and size are accepted. ImageReader
 * holds libpng's state across both steps, so a throw at any point releases it.
 */
#include "icon_codec/png_rgba.hpp"

#include <png.h>

#include <stdexcept>
#include <string>

namespace icon_codec {
namespace {

constexpr uint64_t kMaxBytes = uint64_t{4} * 4096 * 4096;

// Frees libpng's state however the decode ends.
struct ImageReader {
  png_image image{};
  ImageReader() { image.version = PNG_IMAGE_VERSION; }
  ~ImageReader() { png_image_free(&image); }
  // A copy would free the same libpng state twice.
  ImageReader(const ImageReader&) = delete;
  ImageReader& operator=(const ImageReader&) = delete;

  [[noreturn]] void fail(const char* what) const {
    throw std::runtime_error(std::string("PNG: ") + what + ": " + image.message);
  }
};

}  // namespace

RgbaImage decode_png_rgba(std::span<const uint8_t> png) {
  ImageReader reader;
  png_image& image = reader.image;
  if (!png_image_begin_read_from_memory(&image, png.data(), png.size()))
    reader.fail("cannot read the header");
  if (image.format != PNG_FORMAT_RGBA)
    throw std::runtime_error("PNG: not 8-bit RGBA; decoding it would convert its pixels");
  if (image.flags & PNG_IMAGE_FLAG_COLORSPACE_NOT_sRGB)
    throw std::runtime_error("PNG: declares a colour space other than sRGB");

  // Icons are small; the bound keeps a forged header from asking for gigabytes.
  uint64_t bytes = uint64_t{4} * image.width * image.height;
  // PNG dimensions stay below 2^31, so the product fits in 64 bits. The limit is on area: 8192 x
  // 2048 passes too.
  if (bytes > kMaxBytes) throw std::runtime_error("PNG: image too large for an icon");

  RgbaImage out{.rgba = std::vector<uint8_t>(bytes), .width = image.width, .height = image.height};
  // Stride 0 means tightly packed rows, matching the buffer's size.
  if (!png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr))
    reader.fail("cannot decode the pixels");
  return out;
}

}  // namespace icon_codec
