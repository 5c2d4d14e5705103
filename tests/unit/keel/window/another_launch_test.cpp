#include "window/another_launch.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {

using keel::window::window_brought_forward;

std::vector<keel::WindowConfig> configured(std::vector<std::string> labels) {
  std::vector<keel::WindowConfig> windows(labels.size());
  for (size_t i = 0; i < labels.size(); ++i)
    windows[i].label = labels[i];
  return windows;
}

TEST(AnotherLaunch, BringsTheFirstConfiguredWindowThatIsOpenForward) {
  const struct {
    std::vector<std::string> configured, open;
    std::optional<std::string> brought_forward;
  } cases[] = {
      {{"main"}, {"main"}, "main"},
      {{"main", "settings"}, {"settings", "main"}, "main"},
      {{"main", "settings"}, {"settings"}, "settings"},
      {{"main"}, {}, std::nullopt},
      // A window the program did not configure is never the one.
      {{"main"}, {"opened-later"}, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(window_brought_forward(configured(c.configured), c.open), c.brought_forward)
        << testing::PrintToString(c.open);
  }
}

}  // namespace
