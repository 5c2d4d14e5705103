/*
 * Checks the label Windows shows for a menu item: ampersands doubled, then a tab and the
 * accelerator in a fixed order, whatever order the page wrote.
 */
#include "menus/menu_text.hpp"

#include <gtest/gtest.h>

#include "menus/accelerator.hpp"

namespace {

TEST(MenuText, OnWindowsTheTextKeepsItsAmpersandsAndShowsItsKey) {
  struct Case {
    const char* text;
    const char* accelerator;  // as a page writes it, or none
    const char* shown;
  };
  // A key with Super is left out of the label, and so is the tab.
  for (auto [text, accelerator, shown] : std::initializer_list<Case>{
           {"Save", "CmdOrCtrl+S", "Save\tCtrl+S"},
           {"Save & Quit", "Ctrl+Shift+Alt+q", "Save && Quit\tCtrl+Alt+Shift+Q"},
           {"Zoom In", "Ctrl++", "Zoom In\tCtrl++"},
           {"Next", "PageDown", "Next\tPgDn"},
           {"Close", "Alt+F4", "Close\tAlt+F4"},
           {"Search", "Super+S", "Search"},
           {"&&", nullptr, "&&&&"},
       }) {
    std::optional<keel::Accelerator> parsed;
    if (accelerator)
      parsed = std::get<keel::Accelerator>(keel::menus::parse_accelerator(accelerator));
    EXPECT_EQ(keel::menus::windows_menu_text(text, parsed), shown) << text;
  }
  // Three underscores become six; the letters stay single.
  EXPECT_EQ(keel::menus::with_marks_doubled("a_b__", '_'), "a__b____");
}

}  // namespace
