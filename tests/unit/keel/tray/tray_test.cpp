#include "tray/tray.hpp"

#include <gtest/gtest.h>

namespace keel::tray {
namespace {

struct Click {
  const char* name;
  bool has_menu;
  bool menu_on_left_click;
  TrayButton button;
  bool opens_menu;
};

class Clicks : public ::testing::TestWithParam<Click> {};

// Linux reported a right click on an icon with a menu to the page, while Windows showed the
// menu alone; both now ask this one rule.
TEST_P(Clicks, OpenTheMenuOrReachThePage) {
  const auto& click = GetParam();
  TrayEntry tray;
  if (click.has_menu) tray.menu = [] { return std::optional<MenuEntry>(MenuEntry{}); };
  tray.menu_on_left_click = click.menu_on_left_click;
  EXPECT_EQ(click_opens_menu(tray, click.button), click.opens_menu);
}

INSTANTIATE_TEST_SUITE_P(
    Tray, Clicks,
    ::testing::Values(
        Click{"right_with_menu", true, false, TrayButton::right, true},
        Click{"right_without_menu", false, false, TrayButton::right, false},
        Click{"left_with_menu", true, false, TrayButton::left, false},
        Click{"left_with_menu_on_left_click", true, true, TrayButton::left, true},
        Click{"left_menu_on_left_click_without_menu", false, true, TrayButton::left, false},
        Click{"middle_with_menu_on_left_click", true, true, TrayButton::middle, false}),
    [](const auto& info) { return info.param.name; });

TEST(NoNotificationArea, IsOneTextWithThePlatformsDetail) {
  EXPECT_EQ(no_notification_area("no watcher").description,
            "the desktop has no notification area to show tray icons in: no watcher");
}

}  // namespace
}  // namespace keel::tray
