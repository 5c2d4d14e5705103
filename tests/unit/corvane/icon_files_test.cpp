// The committed icon files, checked the way the build and the desktops read them, so that a
// broken regeneration fails here instead of on a user's desktop.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "icon_codec/file_bytes.hpp"
#include "icon_codec/ico.hpp"
#include "icon_codec/png_rgba.hpp"

namespace {

const std::filesystem::path kIcons = CORVANE_ICONS_DIR;
constexpr std::array<uint8_t, 4> kBlue{0x37, 0x72, 0xFF, 0xFF};
constexpr std::array<uint8_t, 4> kWhite{0xFF, 0xFF, 0xFF, 0xFF};

// Reads four bytes most significant first, the order PNG and icns both use: 00 00 01 00 gives 256.
// It checks no bounds, so the caller must know that at + 4 stays within the span.
uint32_t be32(std::span<const uint8_t> b, size_t at) {
  return static_cast<uint32_t>(b[at]) << 24 | static_cast<uint32_t>(b[at + 1]) << 16 |
         static_cast<uint32_t>(b[at + 2]) << 8 | b[at + 3];
}

// data is a view into the bytes given to png_chunks, so a Chunk must not outlive that buffer.
struct Chunk {
  std::string type;
  std::span<const uint8_t> data;
};

// The chunks after the signature; stops early if a length runs past the end.
std::vector<Chunk> png_chunks(std::span<const uint8_t> png) {
  static constexpr std::array<uint8_t, 8> kSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<Chunk> chunks;
  if (png.size() < 8 || !std::equal(kSignature.begin(), kSignature.end(), png.begin()))
    return chunks;
  // A chunk takes at least 12 bytes: length, type and checksum, four each. IHDR starts at 8 with
  // 13 bytes of data, so the next chunk starts at 8 + 12 + 13 = 33.
  for (size_t at = 8; at + 12 <= png.size();) {
    uint32_t length = be32(png, at);
    // The loop condition keeps this subtraction from wrapping below zero.
    if (length > png.size() - at - 12) break;
    chunks.push_back(
        {std::string(png.begin() + at + 4, png.begin() + at + 8), png.subspan(at + 8, length)});
    at += 12 + length;
  }
  return chunks;
}

// Rows lie one after another, four bytes a pixel: in an image 32 wide, (1, 2) starts at (2 * 32 +
// 1) * 4 = 260. Widening y first makes the sum run in size_t.
std::array<uint8_t, 4> pixel(const icon_codec::RgbaImage& image, uint32_t x, uint32_t y) {
  size_t at = (size_t{y} * image.width + x) * 4;
  return {image.rgba[at], image.rgba[at + 1], image.rgba[at + 2], image.rgba[at + 3]};
}

// One image of the product icon: 8-bit RGBA PNG with only IHDR, IDAT and IEND; opaque;
// a blue frame; white in the middle.
void expect_icon_png(std::span<const uint8_t> png, uint32_t side, const std::string& what) {
  // A failed ASSERT leaves only this function, so the callers' loops go on to their next image;
  // the trace tells which one failed.
  SCOPED_TRACE(what);
  auto chunks = png_chunks(png);
  // A file cut short yields fewer chunks, so it fails here or for want of IEND at the back.
  ASSERT_GE(chunks.size(), 3u);
  EXPECT_EQ(chunks.front().type, "IHDR");
  EXPECT_EQ(chunks.back().type, "IEND");
  for (size_t i = 1; i + 1 < chunks.size(); ++i)
    EXPECT_EQ(chunks[i].type, "IDAT") << "chunk " << i;
  const auto& ihdr = chunks.front().data;
  ASSERT_EQ(ihdr.size(), 13u);
  EXPECT_EQ(be32(ihdr, 0), side);
  EXPECT_EQ(be32(ihdr, 4), side);
  EXPECT_EQ(ihdr[8], 8) << "bit depth";
  EXPECT_EQ(ihdr[9], 6) << "colour type";
  EXPECT_EQ(ihdr[10], 0) << "compression";
  EXPECT_EQ(ihdr[11], 0) << "filter";
  EXPECT_EQ(ihdr[12], 0) << "interlace";

  auto image = icon_codec::decode_png_rgba(png);
  // These must stop the function: the loops below index the pixels by side.
  ASSERT_EQ(image.width, side);
  ASSERT_EQ(image.height, side);
  size_t translucent = 0;
  // Alpha is the fourth byte of each pixel. Counting first gives one failure with a total instead
  // of one for each pixel.
  for (size_t i = 3; i < image.rgba.size(); i += 4)
    translucent += image.rgba[i] != 0xFF;
  EXPECT_EQ(translucent, 0u) << "pixels not fully opaque";
  // Each i covers one pixel on the top, bottom, left and right edge; the first wrong one ends the
  // check.
  for (uint32_t i = 0; i < side; ++i) {
    for (auto [x, y] : {std::pair{i, 0u}, {i, side - 1}, {0u, i}, {side - 1, i}})
      ASSERT_EQ(pixel(image, x, y), kBlue) << "edge pixel " << x << "," << y;
  }
  bool white = false;
  // The middle half each way: for side 32, x and y run from 8 to 23. One pure white pixel is
  // enough.
  for (uint32_t y = side / 4; y < side * 3 / 4; ++y)
    for (uint32_t x = side / 4; x < side * 3 / 4; ++x)
      white = white || pixel(image, x, y) == kWhite;
  EXPECT_TRUE(white) << "no white in the middle";
}

TEST(IconFiles, PngFilesOfTheIconList) {
  for (auto [name, side] :
       {std::pair{"32x32.png", 32u}, {"128x128.png", 128u}, {"128x128@2x.png", 256u}})
    expect_icon_png(icon_codec::read_file(kIcons / name), side, name);
}

TEST(IconFiles, WindowsIconHoldsSixPngImagesInOrder) {
  auto file = icon_codec::read_file(kIcons / "icon.ico");
  auto entries = icon_codec::read_ico(file);
  // The order counts: the window icon tests take the first image as the 32-pixel one.
  const std::vector<uint32_t> sides{32, 16, 24, 48, 64, 256};
  // The executable's icon group records these image sizes.
  const std::vector<size_t> bytes{931, 456, 682, 1513, 2117, 6537};
  ASSERT_EQ(entries.size(), sides.size());
  for (size_t i = 0; i < sides.size(); ++i) {
    const auto& entry = entries[i];
    SCOPED_TRACE("entry " + std::to_string(i + 1));
    // An ICO directory keeps a side in one byte and writes 256 as 0, so the last entry passes only
    // if that 0 is read as 256.
    EXPECT_EQ(entry.width, sides[i]);
    EXPECT_EQ(entry.height, sides[i]);
    EXPECT_EQ(entry.colour_count, 0);
    EXPECT_EQ(entry.planes, 1);
    EXPECT_EQ(entry.bits_per_pixel, 32);
    EXPECT_EQ(entry.image.size(), bytes[i]);
    expect_icon_png(entry.image, sides[i], "icon.ico");
  }
}

TEST(IconFiles, MacIconContainerHoldsPngEntries) {
  auto file = icon_codec::read_file(kIcons / "icon.icns");
  ASSERT_GE(file.size(), 8u);
  EXPECT_EQ(std::string(file.begin(), file.begin() + 4), "icns");
  // The length in the header covers the whole file, these first 8 bytes included.
  EXPECT_EQ(be32(file, 4), file.size());

  const std::map<std::string, uint32_t> sides{
      {"icp4", 16},  {"icp5", 32}, {"icp6", 64}, {"ic07", 128}, {"ic08", 256},
      {"ic09", 512}, {"ic11", 32}, {"ic12", 64}, {"ic13", 256}, {"ic14", 512}};
  std::map<std::string, int> seen;
  size_t at = 8;
  while (at + 8 <= file.size()) {
    std::string type(file.begin() + at, file.begin() + at + 4);
    uint32_t length = be32(file, at + 4);
    // An entry's length includes its own 8-byte header. A length of 0 would otherwise keep the
    // loop at the same place for good.
    ASSERT_GE(length, 8u) << type;
    ASSERT_LE(length, file.size() - at) << type;
    ASSERT_TRUE(sides.contains(type)) << "unexpected entry " << type;
    ++seen[type];
    expect_icon_png(std::span(file).subspan(at + 8, length - 8), sides.at(type), type);
    at += length;
  }
  EXPECT_EQ(at, file.size()) << "entry lengths do not add up to the file";
  // A type that never came up is created here with count 0, so it fails by name; a repeated one
  // shows 2.
  for (const auto& [type, side] : sides)
    EXPECT_EQ(seen[type], 1) << type;
}

}  // namespace
