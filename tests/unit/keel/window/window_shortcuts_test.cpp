#include "window/window_shortcuts.hpp"

#include <gtest/gtest.h>

namespace {

using keel::window::Key;
using keel::window::key_action;
using keel::window::KeyStage;
using keel::window::Modifiers;
using keel::window::mouse_button_action;
using keel::window::MouseButton;
using keel::window::WindowAction;

constexpr Modifiers kNone{};
constexpr Modifiers kControl{.control = true};
constexpr Modifiers kShift{.shift = true};
constexpr Modifiers kAlt{.alt = true};
constexpr Modifiers kControlShift{.control = true, .shift = true};
constexpr Modifiers kControlAlt{.control = true, .alt = true};
constexpr Modifiers kLogo{.other = true};
constexpr Modifiers kControlLogo{.control = true, .other = true};

constexpr auto kNoAction = WindowAction::none;

struct Case {
  Key key;
  Modifiers modifiers;
  WindowAction before_page;
  WindowAction after_page;
  WindowAction in_find_bar;
};

TEST(WindowShortcuts, KeysWithExactlyTheirModifiersAtEachStage) {
  const Case cases[] = {
      {Key::letter_f, kControl, kNoAction, WindowAction::open_find, WindowAction::open_find},
      {Key::letter_f, kNone, kNoAction, kNoAction, kNoAction},
      {Key::letter_f, kControlShift, kNoAction, kNoAction, kNoAction},
      {Key::letter_f, kControlLogo, kNoAction, kNoAction, kNoAction},
      {Key::f5, kNone, kNoAction, WindowAction::reload, WindowAction::reload},
      {Key::f5, kShift, kNoAction, kNoAction, kNoAction},
      {Key::letter_r, kControl, kNoAction, WindowAction::reload, WindowAction::reload},
      {Key::letter_r, kNone, kNoAction, kNoAction, kNoAction},
      {Key::browser_refresh, kNone, kNoAction, WindowAction::reload, WindowAction::reload},
      {Key::f5, kControl, kNoAction, WindowAction::reload_bypassing_cache,
       WindowAction::reload_bypassing_cache},
      {Key::letter_r, kControlShift, kNoAction, WindowAction::reload_bypassing_cache,
       WindowAction::reload_bypassing_cache},
      {Key::letter_p, kControl, kNoAction, WindowAction::print, WindowAction::print},
      {Key::letter_p, kLogo, kNoAction, kNoAction, kNoAction},
      {Key::letter_w, kControl, kNoAction, WindowAction::close_window, WindowAction::close_window},
      {Key::letter_w, kNone, kNoAction, kNoAction, kNoAction},
      {Key::letter_w, kControlShift, kNoAction, kNoAction, kNoAction},
      {Key::letter_q, kControl, kNoAction, WindowAction::quit, WindowAction::quit},
      {Key::letter_q, kNone, kNoAction, kNoAction, kNoAction},
      {Key::letter_q, kControlAlt, kNoAction, kNoAction, kNoAction},
      // Navigation does not wait for the page.
      {Key::left, kAlt, WindowAction::go_back, kNoAction, WindowAction::go_back},
      {Key::right, kAlt, WindowAction::go_forward, kNoAction, WindowAction::go_forward},
      {Key::browser_back, kNone, WindowAction::go_back, kNoAction, WindowAction::go_back},
      {Key::browser_forward, kNone, WindowAction::go_forward, kNoAction, WindowAction::go_forward},
      // Moving the caret in a text field, and by words with Control, stays with the page.
      {Key::left, kNone, kNoAction, kNoAction, kNoAction},
      {Key::left, kControl, kNoAction, kNoAction, kNoAction},
      {Key::right, kControlAlt, kNoAction, kNoAction, kNoAction},
      // Enter and Escape are the page's unless the find bar has the keyboard.
      {Key::enter, kNone, kNoAction, kNoAction, WindowAction::find_next},
      {Key::enter, kShift, kNoAction, kNoAction, WindowAction::find_previous},
      {Key::enter, kControl, kNoAction, kNoAction, kNoAction},
      {Key::escape, kNone, kNoAction, kNoAction, WindowAction::close_find},
      {Key::escape, kShift, kNoAction, kNoAction, kNoAction},
      {Key::other, kControl, kNoAction, kNoAction, kNoAction},
      {Key::other, kNone, kNoAction, kNoAction, kNoAction},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "key " << int(c.key) << " control " << c.modifiers.control
                                    << " shift " << c.modifiers.shift << " alt " << c.modifiers.alt
                                    << " other " << c.modifiers.other);
    EXPECT_EQ(key_action(c.key, c.modifiers, KeyStage::before_page), c.before_page);
    EXPECT_EQ(key_action(c.key, c.modifiers, KeyStage::after_page), c.after_page);
    EXPECT_EQ(key_action(c.key, c.modifiers, KeyStage::in_find_bar), c.in_find_bar);
  }
}

TEST(WindowShortcuts, TheMouseNavigationButtonsGoBackAndForward) {
  EXPECT_EQ(mouse_button_action(MouseButton::back), WindowAction::go_back);
  EXPECT_EQ(mouse_button_action(MouseButton::forward), WindowAction::go_forward);
  EXPECT_EQ(mouse_button_action(MouseButton::other), WindowAction::none);
}

}  // namespace
