/*
 * Tests the icon file reader and the PNG decoder on input built in memory, so no sample files are
 * needed. `ico` writes a header and directory byte by byte, which lets a test state sizes and
 * offsets that do not match the file, and `encode_png` uses libpng to make real images in chosen
 * pixel formats. For each codec one test checks exact results and another checks that unsuitable
 * input throws std::runtime_error.
 */
#include <png.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "icon_codec/ico.hpp"
#include "icon_codec/png_rgba.hpp"

namespace {

using Bytes = std::vector<uint8_t>;

// Low byte first, as icon files store numbers: 0x1234 becomes 0x34, 0x12.
void put16(Bytes& b, uint16_t v) {
  b.push_back(v & 0xFF);
  b.push_back(v >> 8);
}
void put32(Bytes& b, uint32_t v) {
  put16(b, v & 0xFFFF);
  put16(b, v >> 16);
}

// An icon file header and directory; `images` are (side byte, size, offset).
Bytes ico(uint16_t type, std::vector<std::array<uint32_t, 3>> images, size_t padding = 0) {
  Bytes b;
  put16(b, 0);
  put16(b, type);
  put16(b, static_cast<uint16_t>(images.size()));
  // Each pass writes 16 bytes, so the directory ends at 6 + 16 x the number of images: 22 for one,
  // 38 for two.
  for (auto [side, size, offset] : images) {
    b.insert(b.end(), {static_cast<uint8_t>(side), static_cast<uint8_t>(side), 0, 0});
    put16(b, 1);
    put16(b, 32);
    put32(b, size);
    put32(b, offset);
  }
  // Filler that stands for the image data. The reader's tests look only at its position and
  // length.
  b.resize(b.size() + padding, 0xAB);
  return b;
}

TEST(ReadIco, ReadsEntriesInFileOrder) {
  // Two images of 4 and 2 bytes after a 38-byte directory; a stored 0 means 256.
  auto file = ico(1, {{48, 4, 38}, {0, 2, 42}}, 6);
  auto entries = icon_codec::read_ico(file);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].width, 48u);
  EXPECT_EQ(entries[0].height, 48u);
  EXPECT_EQ(entries[0].planes, 1);
  EXPECT_EQ(entries[0].bits_per_pixel, 32);
  // The entry points into `file` itself and holds no copy, so the file's bytes must outlive the
  // entries.
  EXPECT_EQ(entries[0].image.data(), file.data() + 38);
  EXPECT_EQ(entries[0].image.size(), 4u);
  EXPECT_EQ(entries[1].width, 256u);
  EXPECT_EQ(entries[1].image.data(), file.data() + 42);
  EXPECT_EQ(entries[1].image.size(), 2u);
}

TEST(ReadIco, RefusesMalformedFiles) {
  Bytes truncated_directory = ico(1, {{32, 1, 22}}, 1);
  // Byte 4 is the low byte of the image count. Two entries would need 38 bytes, and this file has
  // 23.
  truncated_directory[4] = 2;  // claims a second entry that is not there
  Bytes nonzero_reserved = ico(1, {{32, 1, 22}}, 1);
  nonzero_reserved[0] = 1;
  // Apart from the first two, the cases start from a well-formed file of one image and change one
  // thing. In the last, 0xFFFFFFF0 + 0x20 wraps to 0x10 in 32 bits, which would lie inside the
  // file, so an end check done in 32 bits would wrongly accept it.
  const std::vector<std::pair<const char*, Bytes>> cases{
      {"empty", {}},
      {"shorter than the header", {0, 0, 1}},
      {"cursor file", ico(2, {{32, 1, 22}}, 1)},
      {"nonzero reserved field", nonzero_reserved},
      {"no images", ico(1, {})},
      {"directory past the end", truncated_directory},
      {"image past the end", ico(1, {{32, 2, 22}}, 1)},
      {"empty image", ico(1, {{32, 0, 22}}, 1)},
      {"offset that wraps round", ico(1, {{32, 0x20, 0xFFFFFFF0}}, 1)},
  };
  for (const auto& [what, file] : cases)
    EXPECT_THROW(icon_codec::read_ico(file), std::runtime_error) << what;
}

Bytes encode_png(uint32_t format, uint32_t width, uint32_t height, const void* pixels) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = width;
  image.height = height;
  image.format = format;
  png_alloc_size_t size = 0;
  // The first call only works out the size needed; the second writes the image. Both must be given
  // the same pixels and options.
  EXPECT_TRUE(png_image_write_get_memory_size(image, size, 0, pixels, 0, nullptr));
  Bytes out(size);
  EXPECT_TRUE(png_image_write_to_memory(&image, out.data(), &size, 0, pixels, 0, nullptr));
  // The write sets `size` to the bytes actually used, so anything beyond them is cut off.
  out.resize(size);
  return out;
}

TEST(DecodePngRgba, ReturnsTheStoredBytesUnchangedRowsFromTheTop) {
  // Translucent and transparent pixels with colour would show any premultiplication or gamma.
  const Bytes pixels{0x37, 0x72, 0xFF, 0xFF, 0x10, 0x20, 0x30, 0x80, 0xFE, 0x01, 0x7F, 0x00,
                     0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0x80, 0x80, 0x80, 0xFE};
  auto image = icon_codec::decode_png_rgba(encode_png(PNG_FORMAT_RGBA, 3, 2, pixels.data()));
  EXPECT_EQ(image.width, 3u);
  EXPECT_EQ(image.height, 2u);
  // 3 x 2 pixels of 4 bytes are compared whole. The third pixel has colour but zero alpha, so
  // premultiplying would turn its colour to 0.
  EXPECT_EQ(image.rgba, pixels);
}

TEST(DecodePngRgba, RefusesWhatItWouldHaveToConvert) {
  const Bytes grey(4, 0x80);
  const std::vector<uint16_t> wide(16, 0x8000);
  // Valid in itself, and used only to make the cut short case. The temporary pixels last until the
  // end of this statement, long enough for the encoder to read them.
  auto valid = encode_png(PNG_FORMAT_RGBA, 2, 2, Bytes(16, 0x40).data());
  const std::vector<std::pair<const char*, Bytes>> cases{
      {"grey", encode_png(PNG_FORMAT_GRAY, 2, 2, grey.data())},
      {"16 bits per channel", encode_png(PNG_FORMAT_LINEAR_RGB_ALPHA, 2, 2, wide.data())},
      {"empty", {}},
      {"not a PNG", Bytes(64, 0x42)},
      {"cut short", Bytes(valid.begin(), valid.begin() + valid.size() / 2)},
  };
  for (const auto& [what, png] : cases)
    EXPECT_THROW(icon_codec::decode_png_rgba(png), std::runtime_error) << what;
}

}  // namespace
