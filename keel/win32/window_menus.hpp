#pragma once

#include <windows.h>

#include <map>
#include <memory>
#include <optional>

#include "backend/labelled.hpp"
#include "backend/shell_ops.hpp"
#include "loop_calls.hpp"
#include "native_menu.hpp"

namespace keel::win32 {

// The menus pages show in windows: each window's menu bar, with its accelerators, and pop-up
// menus. A chosen item does what its snapshot says: a standard item its own work
// (window_actions.hpp), any other calls back into keel.
class WindowMenus {
 public:
  // `windows` and `loop` outlive it.
  WindowMenus(const Labelled<HWND>& windows, const LoopCalls& loop)
      : windows_(windows), loop_(loop) {}
  ~WindowMenus();
  WindowMenus(const WindowMenus&) = delete;
  WindowMenus& operator=(const WindowMenus&) = delete;

  // Shows the menu as the window's bar, in place of the one it had. The window grows or shrinks
  // by the change in the bar's height, so that its client area, and the web view filling it,
  // keep their size, unless it is maximised, minimised or fullscreen.
  void set_bar(HWND window, const MenuEntry& menu);
  // Pops the menu up at `at` in the window's client area, or at the pointer: once the call that
  // asked for it has returned, so that the menu's own loop does not run inside it.
  void popup(HWND window, const MenuEntry& menu, std::optional<PhysicalPosition> at);

 private:
  static LRESULT CALLBACK subclass_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam,
                                        UINT_PTR id, DWORD_PTR self);
  void show_popup(HWND window, const MenuEntry& menu, std::optional<PhysicalPosition> at);
  // Runs the command `id` of `menu`, shown in `window` (as its bar when `bar`).
  void run(HWND window, const NativeMenu& menu, UINT id, bool bar);
  void forget(HWND window);

  const Labelled<HWND>& windows_;
  const LoopCalls& loop_;
  std::map<HWND, std::unique_ptr<NativeMenu>> bars_;
};

// Runs the menu bar command a key message stands for in the message's window, as the bar's
// accelerators say: true when it did, and the message is used up.
bool translate_menu_key(MSG& message);

// The command of the accelerator of `window`'s menu bar for `key` with the modifiers down now;
// none when the bar has no such accelerator.
std::optional<WORD> menu_key_command(HWND window, UINT key);

// Runs the command `id` of `window`'s menu bar as its accelerator does: not when the item is
// disabled, nor once the window has gone.
void run_menu_key(HWND window, WORD id);

}  // namespace keel::win32
