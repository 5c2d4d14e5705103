#include "window/top_level_navigation.hpp"

#include <gtest/gtest.h>

namespace {

using keel::window::top_level_navigation_allowed;

TEST(TopLevelNavigation, FileAddressesAreRefusedAndEveryOtherIsLeftAlone) {
  const struct {
    const char* address;
    bool allowed;
  } cases[] = {
      {"file:///home/user/report.pdf", false},
      {"file:///C:/Users/user/report.pdf", false},
      {"FILE:///etc/passwd", false},
      {"file://host/share/file.txt", false},
      {"  file:///tmp/x", false},  // leading spaces are no way around
      {"file:relative", false},
      {"https://example.com/", true},
      {"http://127.0.0.1:8080/page", true},
      {"corvane://localhost/index.html", true},
      {"about:blank", true},
      {"data:text/html,<p>x</p>", true},
      {"blob:https://example.com/1234", true},
      {"filesystem:https://example.com/temporary/x", true},
      {"files:///not-a-file-scheme", true},
      {"", true},
      {"not an address", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(top_level_navigation_allowed(c.address), c.allowed) << c.address;
  }
}

}  // namespace
