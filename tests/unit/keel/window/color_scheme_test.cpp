#include "window/color_scheme.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {

using keel::Theme;
using keel::WindowConfig;
using keel::window::color_scheme_from_gsettings;
using keel::window::color_scheme_from_portal;
using keel::window::ColorScheme;
using keel::window::follows_desktop_color_scheme;
using keel::window::prefers_dark;

TEST(ColorScheme, ThePortalsValuesAndGnomesNames) {
  EXPECT_EQ(color_scheme_from_portal(0), ColorScheme::no_preference);
  EXPECT_EQ(color_scheme_from_portal(1), ColorScheme::prefer_dark);
  EXPECT_EQ(color_scheme_from_portal(2), ColorScheme::prefer_light);
  EXPECT_EQ(color_scheme_from_portal(3), ColorScheme::no_preference);
  EXPECT_EQ(color_scheme_from_portal(0xffffffffu), ColorScheme::no_preference);

  EXPECT_EQ(color_scheme_from_gsettings("default"), ColorScheme::no_preference);
  EXPECT_EQ(color_scheme_from_gsettings("prefer-dark"), ColorScheme::prefer_dark);
  EXPECT_EQ(color_scheme_from_gsettings("prefer-light"), ColorScheme::prefer_light);
  EXPECT_EQ(color_scheme_from_gsettings("Prefer-Dark"), ColorScheme::no_preference);
  EXPECT_EQ(color_scheme_from_gsettings("'prefer-dark'"), ColorScheme::no_preference);
  EXPECT_EQ(color_scheme_from_gsettings(""), ColorScheme::no_preference);
}

TEST(ColorScheme, OnlyDarkAsksForTheDarkVariant) {
  EXPECT_TRUE(prefers_dark(ColorScheme::prefer_dark));
  EXPECT_FALSE(prefers_dark(ColorScheme::prefer_light));
  EXPECT_FALSE(prefers_dark(ColorScheme::no_preference));
}

TEST(ColorScheme, AWindowThatNamesItsThemeKeepsIt) {
  EXPECT_TRUE(follows_desktop_color_scheme(std::vector<WindowConfig>(2)));
  EXPECT_TRUE(follows_desktop_color_scheme({}));
  for (Theme theme : {Theme::light, Theme::dark}) {
    std::vector<WindowConfig> themed(2);
    themed.back().theme = theme;
    EXPECT_FALSE(follows_desktop_color_scheme(themed));
  }
}

}  // namespace
