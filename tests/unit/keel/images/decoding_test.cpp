/*
 * Checks two decisions taken before pixels are decoded: whether the announced size is within
 * bounds, and which frame of a file to use.
 */
#include "images/decoding.hpp"

#include <gtest/gtest.h>

#include "images/image.hpp"

namespace {

using keel::images::FrameSize;

// 8192 x 2048 is exactly 16777216 pixels and passes; one more row fails. The last row needs a wide
// product: in 32 bits, UINT32_MAX squared wraps to 1 and would pass a check of the area.
TEST(ImageDecoding, SizesAreJudgedAsTheFileAnnouncesThem) {
  const auto& bounds = keel::images::kImageBounds;
  EXPECT_EQ(keel::images::announced_size_problem(8192, 2048, bounds), std::nullopt);
  for (auto [width, height] : std::initializer_list<std::pair<uint64_t, uint64_t>>{
           {9000, 1}, {1, 8193}, {8192, 2049}, {UINT32_MAX, UINT32_MAX}}) {
    auto problem = keel::images::announced_size_problem(width, height, bounds);
    ASSERT_TRUE(problem) << width << " x " << height;
    EXPECT_EQ(problem->description, "cannot decode the image: at " + std::to_string(width) + " x " +
                                        std::to_string(height) +
                                        " pixels it is larger than an image may be");
  }
}

// Of two equally large frames the first wins, so index 1 and not 3. An empty list gives 0, so a
// caller must not index with it unchecked.
TEST(ImageDecoding, AnIconGivesItsLargestImageAndAnyOtherFileItsFirst) {
  const std::vector<FrameSize> frames{{16, 16}, {48, 48}, {32, 32}, {48, 48}};
  EXPECT_EQ(keel::images::chosen_frame(true, frames), 1u);
  EXPECT_EQ(keel::images::chosen_frame(false, frames), 0u);
  EXPECT_EQ(keel::images::chosen_frame(true, {}), 0u);
}

}  // namespace
