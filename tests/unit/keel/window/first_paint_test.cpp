#include "window/first_paint.hpp"

#include <gtest/gtest.h>

#include <array>
#include <optional>

namespace {

TEST(FirstPaint, IsTheDefinitionsBackgroundElseWhite) {
  const struct {
    std::optional<keel::Color> background;
    keel::Color painted;
  } cases[] = {
      {std::nullopt, {255, 255, 255, 255}},
      {keel::Color{30, 30, 32, 255}, {30, 30, 32, 255}},
      {keel::Color{0, 0, 0, 0}, {0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    keel::WindowConfig config;
    config.background_color = c.background;
    auto painted = keel::window::first_paint_colour(config);
    EXPECT_EQ((std::array{painted.red, painted.green, painted.blue, painted.alpha}),
              (std::array{c.painted.red, c.painted.green, c.painted.blue, c.painted.alpha}));
  }
}

}  // namespace
