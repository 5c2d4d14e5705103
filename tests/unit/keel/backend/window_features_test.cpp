/*
 * Checks which window settings are reported as ignored, given the windows of an app and the
 * features a backend offers. Each case changes one setting of a default window and compares the
 * names that come back, first with no features offered and then with that one.
 */
#include "backend/window_features.hpp"

#include <gtest/gtest.h>

#include <functional>

namespace {

using keel::WindowConfig;
using keel::WindowFeature;
using Names = std::vector<std::string_view>;

TEST(WindowFeatures, ADefaultDefinitionAsksForNothing) {
  EXPECT_EQ(keel::ignored_window_settings({WindowConfig{}}, {}), Names{});
}

// A setting is asked for by a value other than its default, whichever way that default lies.
TEST(WindowFeatures, ASettingAskedForIsIgnoredUnlessTheBackendOffersIt) {
  struct Case {
    WindowFeature feature;
    std::string_view name;
    std::function<void(WindowConfig&)> ask;
  };
  const Case cases[] = {
      {WindowFeature::incognito, "incognito", [](WindowConfig& w) { w.incognito = true; }},
      {WindowFeature::maximizable, "maximizable", [](WindowConfig& w) { w.maximizable = false; }},
      {WindowFeature::user_agent, "user_agent", [](WindowConfig& w) { w.user_agent = "agent"; }},
      {WindowFeature::prevent_overflow, "prevent_overflow",
       [](WindowConfig& w) { w.prevent_overflow = true; }},
      {WindowFeature::title_bar_style, "title_bar_style",
       [](WindowConfig& w) { w.title_bar_style = keel::TitleBarStyle::overlay; }},
  };
  for (const auto& [feature, name, ask] : cases) {
    WindowConfig window;
    ask(window);
    EXPECT_EQ(keel::ignored_window_settings({window}, {}), Names{name});
    // The same window is asked about again, so the offered feature is the only difference and must
    // empty the list.
    const WindowFeature offered[] = {feature};
    EXPECT_EQ(keel::ignored_window_settings({window}, offered), Names{}) << name;
  }
}

TEST(WindowFeatures, EachIgnoredSettingIsNamedOnceWhateverWindowsAskForIt) {
  WindowConfig main, settings;
  // Both windows ask for incognito and the second alone for fullscreen, yet fullscreen is expected
  // first, so the result does not follow the order of the windows.
  main.incognito = settings.incognito = true;
  settings.fullscreen = true;
  EXPECT_EQ(keel::ignored_window_settings({main, settings}, {}),
            (Names{"fullscreen", "incognito"}));
}

}  // namespace
