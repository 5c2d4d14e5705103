#include "window/popup.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace keel::window {
namespace {

// Linux left a page's own window.open to the engine's setting, while Windows asked whether the
// user acted; now both hand the engine's word to this one rule.
TEST(Popup, OnlyAUsersActionInADefinedWindowOpensOne) {
  EXPECT_TRUE(may_open_popup(WindowKind::defined, true));
  EXPECT_FALSE(may_open_popup(WindowKind::defined, false));
  EXPECT_FALSE(may_open_popup(WindowKind::popup, true));
  EXPECT_FALSE(may_open_popup(WindowKind::popup, false));
}

TEST(Popup, OnlyADefinedWindowKeepsTheProgramRunning) {
  EXPECT_TRUE(keeps_program_running(WindowKind::defined));
  EXPECT_FALSE(keeps_program_running(WindowKind::popup));
}

TEST(Popup, ItsPagesAreNeverLocal) {
  EXPECT_EQ(local_content_in(WindowKind::defined), LocalContent::by_origin);
  EXPECT_EQ(local_content_in(WindowKind::popup), LocalContent::never);
}

TEST(Popup, GeometryFromTheFeaturesWithinTheWorkArea) {
  const LogicalRect opener{100, 50, 1100, 800};
  const LogicalRect work{0, 30, 1920, 1050};  // a panel on top
  struct Case {
    const char* name;
    PopupFeatures asked;
    LogicalRect work_area;
    LogicalRect expected;
  };
  const Case cases[] = {
      {"nothing asked: default size, centred on the opener", {}, work, {400, 150, 500, 600}},
      {"size asked, centred", {{}, {}, 420, 380}, work, {440, 260, 420, 380}},
      {"all asked and room for it", {700, 200, 420, 380}, work, {700, 200, 420, 380}},
      {"too small: the minimum", {700, 200, 10, 1}, work, {700, 200, 200, 150}},
      {"larger than the work area: the work area", {{}, {}, 5000, 4000}, work, {0, 30, 1920, 1050}},
      {"past the right and bottom edges: moved back",
       {1800, 1000, 420, 380},
       work,
       {1500, 700, 420, 380}},
      {"under the panel and off the left: moved on", {-300, 0, 420, 380}, work, {0, 30, 420, 380}},
      {"one side asked: the other centred", {20, {}, {}, 300}, work, {20, 300, 500, 300}},
      {"far out of range", {INT32_MAX, INT32_MIN, INT32_MAX, INT32_MAX}, work, {0, 30, 1920, 1050}},
      {"opener off the work area: pulled onto it",
       {},
       {2000, 0, 1280, 1024},
       {2000, 150, 500, 600}},
      {"a work area smaller than the minimum holds the whole window",
       {},
       {0, 0, 160, 120},
       {0, 0, 160, 120}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(popup_geometry(c.asked, opener, c.work_area), c.expected) << c.name;
  }
}

TEST(Popup, LabelsAreNewEachTimeAndSkipOpenAndDefinedOnes) {
  PopupLabels labels;
  std::vector<WindowConfig> defined(2);
  defined[0].label = "main";
  defined[1].label = "popup-3";  // defined, not open yet
  std::vector<std::string> open{"main", "popup-2"};
  EXPECT_EQ(labels.next(defined, open), "popup-1");
  EXPECT_EQ(labels.next(defined, open), "popup-4");
  // A closed popup's label is not given again.
  EXPECT_EQ(labels.next({}, {}), "popup-5");
}

TEST(Popup, TitledByItsPageOrItsAddress) {
  EXPECT_EQ(popup_title("Sign in", "https://id.example/login"), "Sign in");
  EXPECT_EQ(popup_title("", "https://id.example/login"), "https://id.example/login");
}

}  // namespace
}  // namespace keel::window
