/*
 * Tests images from their creation out of pixels, encoded bytes or a file to their release. A
 * created image goes into the resource table, and the page gets an id with which it asks for size
 * and pixels and which it closes through the resources group. A fake decoder replaces the
 * desktop's, so three bytes are enough for a picture. Further tests cover the memory budget that
 * images share and the limits on reading files.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "../groups/group_calls.hpp"
#include "../groups/no_shell.hpp"
#include "groups/groups.hpp"
#include "images/image.hpp"
#include "images/image_group.hpp"
#include "test_files.hpp"

namespace {

using keel::images::ImageResource;
using keel::images::PixelBudget;
using nlohmann::json;

// "Decodes" [width, height, fill] into a width x height image of that fill byte, as a real
// decoder would refuse a picture out of bounds.
class FakeDecoder final : public NoShell {
 public:
  // The three bytes {2, 3, 9} give a 2 x 3 image of 2 * 3 * 4 = 24 bytes, each of them 9. The size
  // is checked before the buffer is allocated.
  keel::Result<keel::RgbaImage> decode_image(std::span<const uint8_t> encoded,
                                             const keel::ImageBounds& bounds) override {
    if (encoded.size() != 3) return keel::Error{"not an image"};
    if (uint64_t{encoded[0]} * encoded[1] > bounds.max_pixels) return keel::Error{"too large"};
    return keel::RgbaImage{std::vector<uint8_t>(size_t{encoded[0]} * encoded[1] * 4, encoded[2]),
                           encoded[0], encoded[1]};
  }
};

class ImageGroup : public ::testing::Test {
 protected:
  // Gives the id of the new image, or an object with the key `error`; callers assert that it is a
  // number before they use it.
  json make(const json& args) { return value_of(call(*images, "new", args)); }

  FakeDecoder shell;
  // Shared by both groups below, so an id made by `images` can be closed by `closer`. It is
  // declared first and so outlives them.
  keel::groups::ResourceTable resources;
  std::unique_ptr<keel::Plugin> images = keel::images::make_image_group(resources, shell);
  std::unique_ptr<keel::Plugin> closer = keel::groups::make_resources_group(resources);
};

// Several rows break more than one rule, which fixes the order of the checks. At 8193 x 1 the
// eight bytes do not fit either, but the side is reported. 5000 x 5000 has legal sides and fails
// on its 25000000 pixels. A width of 2^40 must be refused as it is, since cut to 32 bits it would
// read as 0.
TEST_F(ImageGroup, NewChecksItsArguments) {
  // Eight bytes, which is two RGBA pixels of four bytes.
  const std::vector<uint8_t> two_pixels(8, 7);
  struct Case {
    json args;
    std::string error;
  };
  for (const auto& [args, error] : std::vector<Case>{
           {{{"height", 1}, {"rgba", two_pixels}}, "missing argument \"width\""},
           {{{"width", -2}, {"height", 1}, {"rgba", two_pixels}},
            "argument \"width\" must be a non-negative integer"},
           {{{"width", 0}, {"height", 1}, {"rgba", json::array()}},
            "an image needs a width and a height of 1 or more"},
           {{{"width", 8193}, {"height", 1}, {"rgba", two_pixels}},
            "an image may be at most 8192 pixels wide and high, not 8193 x 1"},
           {{{"width", 5000}, {"height", 5000}, {"rgba", two_pixels}},
            "an image may have at most 16777216 pixels, not 5000 x 5000"},
           {{{"width", 1ull << 40}, {"height", 1}, {"rgba", two_pixels}},
            "argument \"width\" is too large"},
           {{{"width", 2}, {"height", 2}, {"rgba", two_pixels}},
            "a 2 x 2 image has 16 bytes of RGBA, not 8"},
           {{{"width", 2}, {"height", 1}, {"rgba", {1, 2, 3, 4, 5, 6, 7, 256}}},
            "argument \"rgba\" must be an array of integers from 0 to 255"},
           {{{"width", 2}, {"height", 1}, {"rgba", "AAAA"}},
            "argument \"rgba\" must be an array of bytes"},
       }) {
    EXPECT_EQ(error_of(call(*images, "new", args)), "plugin:image|new: " + error) << args;
  }
  // A refused call must leave nothing in the table.
  EXPECT_EQ(resources.find(1, local_frame()).first, keel::bridge::Holding::none);
}

TEST_F(ImageGroup, AnImageAnswersItsSizeAndPixelsToItsPageOnly) {
  std::vector<uint8_t> pixels{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  auto rid = make({{"width", 3}, {"height", 1}, {"rgba", pixels}});
  ASSERT_TRUE(rid.is_number_unsigned()) << rid;
  EXPECT_EQ(value_of(call(*images, "size", json{{"rid", rid}})),
            json({{"width", 3}, {"height", 1}}));
  EXPECT_EQ(value_of(call(*images, "rgba", json{{"rid", rid}})), json(pixels));

  // Another page's request is refused by the ACL even though the id is right.
  EXPECT_EQ(error_of(call(*images, "rgba", json{{"rid", rid}}, local_frame("other"))),
            "Command plugin:image|rgba not allowed by ACL");
  EXPECT_EQ(value_of(call(*closer, "close", json{{"rid", rid}})), json());
  // After the close the id is unknown to the image commands as well.
  EXPECT_EQ(error_of(call(*images, "size", json{{"rid", rid}})),
            "plugin:image|size: this page holds no image with id " + rid.dump());
}

// A budget of three pixels' bytes.
TEST(PixelBudget, ImagesHeldTogetherStayWithinIt) {
  auto budget = std::make_shared<PixelBudget>(3 * 4);
  // Makes an image one pixel high that costs `width * 4` bytes of the budget; the bounds are wide
  // enough to stay out of the way.
  auto image = [&](uint32_t width) {
    return keel::images::make_image({std::vector<uint8_t>(width * 4), width, 1}, {8, 64}, budget);
  };
  auto first = image(2);
  ASSERT_TRUE(std::holds_alternative<std::shared_ptr<ImageResource>>(first));
  EXPECT_EQ(budget->held(), 8u);
  // 8 bytes are held and 8 more would make 16, over the 12 allowed. The refusal must not change
  // what is held.
  auto second = image(2);
  ASSERT_TRUE(std::holds_alternative<keel::Error>(second));
  EXPECT_EQ(std::get<keel::Error>(second).description,
            "the images held already take all the memory allowed for images; close some first");
  // 8 + 4 = 12 fills the budget exactly, which is allowed. The result is a temporary, so its bytes
  // are given back at the end of this statement.
  EXPECT_TRUE(std::holds_alternative<std::shared_ptr<ImageResource>>(image(1)));
  EXPECT_EQ(budget->held(), 8u);  // the one-pixel image has gone again
  // Replacing the variant's value destroys the last pointer to the first image, and with it its
  // claim on the budget.
  first = keel::Error{};
  EXPECT_EQ(budget->held(), 0u);
}

TEST_F(ImageGroup, FromBytesDecodesThroughTheDesktopWithinBounds) {
  auto rid = value_of(call(*images, "from_bytes", json{{"bytes", {2, 3, 9}}}));
  ASSERT_TRUE(rid.is_number_unsigned()) << rid;
  EXPECT_EQ(value_of(call(*images, "size", json{{"rid", rid}})),
            json({{"width", 2}, {"height", 3}}));
  // The decoder's own error is passed on behind the command's name.
  EXPECT_EQ(error_of(call(*images, "from_bytes", json{{"bytes", {1, 2}}})),
            "plugin:image|from_bytes: not an image");
  EXPECT_EQ(error_of(call(*images, "from_bytes", json{{"bytes", "png"}})),
            "plugin:image|from_bytes: argument \"bytes\" must be an array of bytes");
}

TEST_F(ImageGroup, FromPathReadsOnlyAnAbsolutePathToAFile) {
  // Keeps the test's files in a folder of their own.
  test_files::ScratchFolder scratch;
  const auto& folder = scratch.path();
  auto file = (folder / "tiny.img").string();
  // The temporary stream closes at the end of the statement, so the bytes are written out before
  // the command reads them. They decode to 2 x 1 pixels filled with 5, hence the eight fives
  // below.
  std::ofstream(file, std::ios::binary) << "\x02\x01\x05";
  auto rid = value_of(call(*images, "from_path", json{{"path", file}}));
  ASSERT_TRUE(rid.is_number_unsigned()) << rid;
  EXPECT_EQ(value_of(call(*images, "rgba", json{{"rid", rid}})), json(std::vector<int>(8, 5)));

  auto missing = (folder / "missing.png").string();
  struct Case {
    std::string path;
    std::string error;
  };
  // A relative path is refused before the disk is touched; a folder exists but is not a file, and
  // so gets a reason of its own.
  for (const auto& [path, error] : std::vector<Case>{
           {"tiny.img", "the image path \"tiny.img\" is not absolute"},
           {missing, "cannot read \"" + missing + "\": No such file or directory"},
           {folder.string(), "cannot read \"" + folder.string() + "\": not a file"},
       }) {
    EXPECT_EQ(error_of(call(*images, "from_path", json{{"path", path}})),
              "plugin:image|from_path: " + error);
  }
  // The file has three bytes, one more than the limit given here.
  auto too_big = keel::images::read_image_file(file, 2);
  ASSERT_TRUE(std::holds_alternative<keel::Error>(too_big));
  EXPECT_EQ(std::get<keel::Error>(too_big).description,
            "cannot read \"" + file + "\": an image file may have at most 2 bytes");
}

}  // namespace
