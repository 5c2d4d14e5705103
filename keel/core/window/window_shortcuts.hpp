#pragma once

namespace keel::window {

// The keys a window's shortcuts use, as every backend names them; the rest are `other`.
// Letters are the key's letter in the desktop's Latin layout, whatever layout is active.
enum class Key {
  other,
  letter_f,
  letter_p,
  letter_q,
  letter_r,
  letter_w,
  f5,
  left,
  right,
  enter,
  escape,
  browser_back,  // the keyboard's own navigation keys
  browser_forward,
  browser_refresh,
};

struct Modifiers {
  bool control = false;
  bool shift = false;
  bool alt = false;
  bool other = false;  // the logo key and its like
};

// When a window looks at a key. A key for the page goes to the page first, and the window's
// shortcuts see it before or after the page: navigation comes first, whatever the page does
// with it; find, reload, print, closing and quitting come after, for the keys the page leaves
// alone, so that a web application can offer its own. Keys for the find bar's text field are the
// window's first.
enum class KeyStage { before_page, after_page, in_find_bar };

enum class MouseButton { other, back, forward };

enum class WindowAction {
  none,  // the key or button goes on to the page
  open_find,
  find_next,
  find_previous,
  close_find,
  reload,
  reload_bypassing_cache,
  go_back,
  go_forward,
  print,
  close_window,  // the window that has the keyboard, a popup or a defined window
  quit,          // every window closes, as if the user had closed each
};

// What a key with exactly these modifiers does in a window at that stage.
WindowAction key_action(Key key, Modifiers modifiers, KeyStage stage);

// What a mouse button pressed over the page does before the page sees it.
WindowAction mouse_button_action(MouseButton button);

}  // namespace keel::window
