/*
 * Maps keys and mouse buttons to window actions. key_action picks its tables by the stage at which
 * the key is seen, and look_up searches a table for the key with exactly the given modifiers. A
 * shortcut's table therefore decides whether the page gets the key first. Nothing is carried out
 * here: the caller receives an action, or WindowAction::none for input that the window leaves
 * alone.
 */
#include "window_shortcuts.hpp"

#include <algorithm>
#include <array>

namespace keel::window {
namespace {

constexpr Modifiers kNone{};
constexpr Modifiers kControl{.control = true};
constexpr Modifiers kShift{.shift = true};
constexpr Modifiers kControlShift{.control = true, .shift = true};
constexpr Modifiers kAlt{.alt = true};

struct Shortcut {
  Key key;
  Modifiers modifiers;
  WindowAction action;
};

// All four flags must agree, so Control+Shift+R is not taken for Control+R, and a held logo key
// matches no shortcut.
constexpr bool same(Modifiers a, Modifiers b) {
  return a.control == b.control && a.shift == b.shift && a.alt == b.alt && a.other == b.other;
}

constexpr std::array kBeforePage{
    Shortcut{Key::left, kAlt, WindowAction::go_back},
    Shortcut{Key::browser_back, kNone, WindowAction::go_back},
    Shortcut{Key::right, kAlt, WindowAction::go_forward},
    Shortcut{Key::browser_forward, kNone, WindowAction::go_forward},
};

// F5 and R are listed twice and told apart by their modifiers alone. No key and modifier pair
// repeats, so the order of entries does not matter.
constexpr std::array kAfterPage{
    Shortcut{Key::letter_f, kControl, WindowAction::open_find},
    Shortcut{Key::f5, kNone, WindowAction::reload},
    Shortcut{Key::letter_r, kControl, WindowAction::reload},
    Shortcut{Key::browser_refresh, kNone, WindowAction::reload},
    Shortcut{Key::f5, kControl, WindowAction::reload_bypassing_cache},
    Shortcut{Key::letter_r, kControlShift, WindowAction::reload_bypassing_cache},
    Shortcut{Key::letter_p, kControl, WindowAction::print},
    Shortcut{Key::letter_w, kControl, WindowAction::close_window},
    Shortcut{Key::letter_q, kControl, WindowAction::quit},
};

// Enter and Escape belong to the page everywhere else.
constexpr std::array kInFindBar{
    Shortcut{Key::enter, kNone, WindowAction::find_next},
    Shortcut{Key::enter, kShift, WindowAction::find_previous},
    Shortcut{Key::escape, kNone, WindowAction::close_find},
};

// N is deduced, so tables of different lengths share one search.
template <size_t N>
WindowAction look_up(const std::array<Shortcut, N>& table, Key key, Modifiers modifiers) {
  auto found = std::find_if(table.begin(), table.end(), [&](const Shortcut& shortcut) {
    return shortcut.key == key && same(shortcut.modifiers, modifiers);
  });
  return found == table.end() ? WindowAction::none : found->action;
}

}  // namespace

WindowAction key_action(Key key, Modifiers modifiers, KeyStage stage) {
  switch (stage) {
    case KeyStage::before_page:
      return look_up(kBeforePage, key, modifiers);
    case KeyStage::after_page:
      return look_up(kAfterPage, key, modifiers);
    case KeyStage::in_find_bar:
      // The find bar's own keys come first, then the window's usual ones: Alt+Left still goes back
      // and F5 still reloads while the bar has the keyboard.
      for (auto action : {look_up(kInFindBar, key, modifiers), look_up(kBeforePage, key, modifiers),
                          look_up(kAfterPage, key, modifiers)}) {
        if (action != WindowAction::none) return action;
      }
      break;
  }
  return WindowAction::none;
}

WindowAction mouse_button_action(MouseButton button) {
  switch (button) {
    case MouseButton::back:
      return WindowAction::go_back;
    case MouseButton::forward:
      return WindowAction::go_forward;
    case MouseButton::other:
      break;
  }
  return WindowAction::none;
}

}  // namespace keel::window
