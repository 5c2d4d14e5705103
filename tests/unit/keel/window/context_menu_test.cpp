#include "window/context_menu.hpp"

#include <gtest/gtest.h>

namespace {

using keel::window::ContextMenuItem;
using keel::window::kept_context_menu_items;

constexpr auto other = ContextMenuItem::other;
constexpr auto separator = ContextMenuItem::separator;
constexpr auto new_window = ContextMenuItem::open_in_new_window;
constexpr auto download = ContextMenuItem::download;
constexpr auto inspect = ContextMenuItem::inspect_element;

struct Case {
  const char* name;
  std::vector<ContextMenuItem> entries;
  std::vector<bool> kept_in_release;
  std::vector<bool> kept_in_development;
};

TEST(ContextMenu, DropsEntriesThatLeadNowhereAndTheSeparatorsTheyLeave) {
  const Case cases[] = {
      {"a link", {other, new_window, download, other}, {1, 0, 0, 1}, {1, 0, 0, 1}},
      {"an image",
       {new_window, download, separator, other, separator, inspect},
       {0, 0, 0, 1, 0, 0},
       {0, 0, 0, 1, 1, 1}},
      {"nothing left", {new_window, separator, download}, {0, 0, 0}, {0, 0, 0}},
      {"runs of separators",
       {separator, other, separator, separator, new_window, separator, other, separator},
       {0, 1, 1, 0, 0, 0, 1, 0},
       {0, 1, 1, 0, 0, 0, 1, 0}},
      {"the page's plain menu", {other, other, separator, inspect}, {1, 1, 0, 0}, {1, 1, 1, 1}},
      {"empty", {}, {}, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(kept_context_menu_items(c.entries, true), c.kept_in_release) << c.name;
    EXPECT_EQ(kept_context_menu_items(c.entries, false), c.kept_in_development) << c.name;
  }
}

}  // namespace
