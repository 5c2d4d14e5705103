/*
 * Compares the window icon's pixels, as the program hands them out, with a fresh decoding of the
 * committed icon.ico. The first image in the file must be the main icon and the rest its other
 * sizes, in file order, so a change to the icon file without matching pixels fails here.
 */
#include "corvane/window_icon.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "icon_codec/file_bytes.hpp"
#include "icon_codec/ico.hpp"
#include "icon_codec/png_rgba.hpp"

namespace {

TEST(WindowIcon, IsTheFirstImageOfTheIconFileDecoded) {
  auto file = icon_codec::read_file(std::filesystem::path(CORVANE_ICONS_DIR) / "icon.ico");
  auto fresh = icon_codec::decode_png_rgba(icon_codec::read_ico(file).front().image);

  keel::Image icon = corvane_window_icon();
  EXPECT_EQ(icon.width, 32u);
  EXPECT_EQ(icon.height, 32u);
  // 32 * 32 pixels of four bytes each.
  ASSERT_EQ(icon.rgba.size(), 4096u);
  EXPECT_TRUE(std::ranges::equal(icon.rgba, fresh.rgba));
}

TEST(WindowIcon, RefersToTheSameConstantPixelsEveryTime) {
  // Equal addresses from two calls mean that no call makes its own copy of the pixels.
  EXPECT_EQ(corvane_window_icon().rgba.data(), corvane_window_icon().rgba.data());
}

TEST(WindowIcon, ItsOtherSizesAreTheIconFilesOtherImagesDecoded) {
  auto file = icon_codec::read_file(std::filesystem::path(CORVANE_ICONS_DIR) / "icon.ico");
  auto entries = icon_codec::read_ico(file);
  auto sizes = corvane_window_icon_sizes();
  // The first image is left out, so sizes[i] belongs to entries[i + 1].
  ASSERT_EQ(sizes.size(), entries.size() - 1);
  for (size_t i = 0; i < sizes.size(); ++i) {
    auto fresh = icon_codec::decode_png_rgba(entries[i + 1].image);
    EXPECT_EQ(sizes[i].width, fresh.width) << i;
    EXPECT_EQ(sizes[i].height, fresh.height) << i;
    EXPECT_TRUE(std::ranges::equal(sizes[i].rgba, fresh.rgba)) << i;
  }
  // The largest that the desktop and keel's pages can pick.
  EXPECT_TRUE(std::ranges::any_of(
      sizes, [](const keel::Image& image) { return image.width == 256 && image.height == 256; }));
}

}  // namespace
