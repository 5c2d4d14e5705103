#include "window/window_placement.hpp"

#include <gtest/gtest.h>

namespace keel::window {
namespace {

WindowConfig main_window() {
  WindowConfig window;
  window.width = 1100;
  window.height = 800;
  window.min_width = 380;
  window.min_height = 560;
  window.center = true;
  return window;
}

TEST(WindowPlacement, LogicalPixelsScaleToWholePhysicalPixels) {
  struct Case {
    double logical, scale;
    uint32_t physical;
  };
  for (auto c : {Case{1100, 1, 1100}, Case{1100, 1.5, 1650}, Case{800, 1.25, 1000},
                 Case{380, 1.75, 665}, Case{1, 1.5, 2}, Case{-5, 1, 0}}) {
    EXPECT_EQ(to_physical(c.logical, c.scale), c.physical) << c.logical << " at " << c.scale;
  }
}

TEST(WindowPlacement, MinimumScalesAndNoMaximumMeansNone) {
  auto limits = content_limits(main_window(), 1.5);
  ASSERT_TRUE(limits.min);
  EXPECT_EQ(limits.min->width, 570u);
  EXPECT_EQ(limits.min->height, 840u);
  EXPECT_FALSE(limits.max);

  WindowConfig only_max_width;
  only_max_width.max_width = 500;
  limits = content_limits(only_max_width, 2);
  EXPECT_FALSE(limits.min);
  ASSERT_TRUE(limits.max);
  EXPECT_EQ(limits.max->width, 1000u);
  EXPECT_GT(limits.max->height, 1000000u) << "the other side stays open";
}

TEST(WindowPlacement, APositionNeedsBothCoordinatesAndOutranksCentring) {
  struct Case {
    std::optional<double> x, y;
    bool center;
    Opening opening;
  };
  for (auto c : {Case{10, 20, false, Opening::at_position},
                 Case{10, 20, true, Opening::at_position}, Case{0, 0, false, Opening::at_position},
                 Case{10, {}, true, Opening::centred}, Case{{}, 20, false, Opening::anywhere},
                 Case{{}, {}, true, Opening::centred}, Case{{}, {}, false, Opening::anywhere}}) {
    WindowConfig window;
    window.x = c.x;
    window.y = c.y;
    window.center = c.center;
    EXPECT_EQ(opening_of(window), c.opening)
        << c.x.value_or(-1) << ", " << c.y.value_or(-1) << (c.center ? " centred" : "");
  }
}

TEST(WindowPlacement, CentredOnTheWorkArea) {
  PhysicalRect work{{1920, 40}, {1920, 1040}};  // a second monitor, task bar on top
  auto at = opening_position(main_window(), 1, {1116, 839}, work);
  ASSERT_TRUE(at);
  EXPECT_EQ(at->x, 1920 + (1920 - 1116) / 2);
  EXPECT_EQ(at->y, 40 + (1040 - 839) / 2);
}

TEST(WindowPlacement, LargerThanTheWorkAreaKeepsTheCornerOnIt) {
  auto at = opening_position(main_window(), 1, {1700, 1300}, {{0, 0}, {1280, 984}});
  ASSERT_TRUE(at);
  EXPECT_EQ(at->x, 0);
  EXPECT_EQ(at->y, 0);
}

TEST(WindowPlacement, ExplicitPositionWinsAndNoCentringLeavesItToTheSystem) {
  auto window = main_window();
  window.x = 10;
  window.y = 20;
  auto at = opening_position(window, 2, {100, 100}, {{0, 0}, {1000, 1000}});
  ASSERT_TRUE(at);
  EXPECT_EQ(at->x, 20);
  EXPECT_EQ(at->y, 40);

  window = main_window();
  window.center = false;
  EXPECT_FALSE(opening_position(window, 1, {100, 100}, {{0, 0}, {1000, 1000}}));
}

}  // namespace
}  // namespace keel::window
