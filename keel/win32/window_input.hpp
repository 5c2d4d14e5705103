#pragma once

#include <windows.h>

#include "loop_calls.hpp"
#include "webview2_com.hpp"

namespace keel::win32 {

// Takes, of the keys pressed in the web view of `window` (which the engine offers the host
// first), those that are the window's own, as keys in a window with the focus are; true when it
// took the key, which the page then never sees:
// - an accelerator of the window's menu bar: its command runs from `loop` once the engine's
//   event has returned, and once however long the key is held;
// - F10, Alt+Space, and Alt with a letter or digit in a window with a menu bar: handed to the
//   window, which opens its menu bar or system menu;
// - Alt pressed and released alone, handed over as it is released: the page sees the key too.
// Every other key is the page's, the engine's own among them (find, reload, print, back and
// forward), as on Linux.
bool take_window_key(HWND window, ICoreWebView2AcceleratorKeyPressedEventArgs* args,
                     const LoopCalls& loop);

}  // namespace keel::win32
