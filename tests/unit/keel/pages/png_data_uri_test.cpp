/*
 * Encodes RGBA images with encode_png and reads them back through libpng, so that a separate
 * decoder judges the result. Other tests cover sizes that must be refused and the data URI, which
 * must carry the same bytes as the file in base64.
 */
#include "pages/png_data_uri.hpp"

#include <gtest/gtest.h>
#include <png.h>

#include "text/base64.hpp"

namespace {

using keel::Image;

// Returns an empty vector when libpng rejects the file, which then fails the comparison with the
// source pixels. It also fills header, so width and height may be read only after this call.
std::vector<uint8_t> decode_png(const std::vector<uint8_t>& file, png_image& header) {
  header = {};
  // libpng's simplified API wants the struct zeroed and the version set before the first read
  // call.
  header.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&header, file.data(), file.size())) return {};
  // Set after the header is read, which stores the file's own format, and before PNG_IMAGE_SIZE,
  // which depends on it: 3 x 2 pixels of 4 bytes make 24.
  header.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(header));
  if (!png_image_finish_read(&header, nullptr, pixels.data(), 0, nullptr)) return {};
  return pixels;
}

TEST(EncodePng, KeepsEveryPixelAndItsAlpha) {
  std::vector<uint8_t> rgba;
  for (uint32_t i = 0; i < 3 * 2; ++i) {
    // The first pixel is (0, 255, 0, 0): fully transparent yet green, so an encoder that
    // multiplied colour by alpha would fail here.
    rgba.insert(rgba.end(), {uint8_t(40 * i), uint8_t(255 - i), uint8_t(7 * i), uint8_t(50 * i)});
  }
  auto file = keel::pages::encode_png(Image{rgba, 3, 2});
  ASSERT_TRUE(file);
  png_image header;
  EXPECT_EQ(decode_png(*file, header), rgba);
  EXPECT_EQ(header.width, 3u);
  EXPECT_EQ(header.height, 2u);
}

// Over 64 KiB of rows: the pixels span several stored blocks of the zlib stream.
TEST(EncodePng, KeepsTheRowsOfALargeImage) {
  std::vector<uint8_t> rgba;
  // 200 x 120 pixels of 4 bytes are 96000 bytes, more than the 65535 one stored block can hold.
  for (uint32_t i = 0; i < 200 * 120; ++i) {
    rgba.insert(rgba.end(), {uint8_t(i), uint8_t(i >> 8), uint8_t(i * 31), uint8_t(255 - i)});
  }
  auto file = keel::pages::encode_png(Image{rgba, 200, 120});
  ASSERT_TRUE(file);
  png_image header;
  EXPECT_EQ(decode_png(*file, header), rgba);
  EXPECT_EQ(header.width, 200u);
  EXPECT_EQ(header.height, 120u);
}

TEST(EncodePng, RefusesPixelsThatDoNotMatchTheSize) {
  // These 16 bytes are 4 pixels, while the sizes below need 12, 24 and 0 bytes: too many bytes is
  // refused as well as too few.
  std::vector<uint8_t> rgba(4 * 4);
  for (const Image& image : {Image{rgba, 3, 1}, Image{rgba, 2, 3}, Image{rgba, 0, 0},
                             Image{std::span<const uint8_t>(), 1, 1}}) {
    EXPECT_FALSE(keel::pages::encode_png(image)) << image.width << "x" << image.height;
    EXPECT_FALSE(keel::pages::png_data_uri(image));
  }
}

TEST(PngDataUri, IsTheFilesBase64) {
  std::vector<uint8_t> rgba(2 * 2 * 4, 0x80);
  Image image{rgba, 2, 2};
  auto uri = keel::pages::png_data_uri(image);
  ASSERT_TRUE(uri);
  EXPECT_EQ(*uri,
            "data:image/png;base64," + keel::text::to_base64(*keel::pages::encode_png(image)));
}

}  // namespace
