#include "window_input.hpp"

#include "window_menus.hpp"

namespace keel::win32 {
namespace {

// Set on the window while Alt is down with no other key pressed since.
constexpr const wchar_t* kAltAlone = L"keel alt alone";
// A key message's context code: Alt was down.
constexpr LPARAM kWithAlt = LPARAM{1} << 29;

// Posted, not sent: the window's default handling opens a menu, whose own loop must not run
// inside the engine's event.
void hand_to_window(HWND window, UINT message, UINT key, LPARAM lparam) {
  PostMessageW(window, message, key, lparam);
}

}  // namespace

bool take_window_key(HWND window, ICoreWebView2AcceleratorKeyPressedEventArgs* args,
                     const LoopCalls& loop) {
  COREWEBVIEW2_KEY_EVENT_KIND kind{};
  UINT key = 0;
  if (FAILED(args->get_KeyEventKind(&kind)) || FAILED(args->get_VirtualKey(&key))) return false;
  INT lparam = 0;
  args->get_KeyEventLParam(&lparam);
  // Unknown, the key counts as pressed anew.
  COREWEBVIEW2_PHYSICAL_KEY_STATUS status{};
  args->get_PhysicalKeyStatus(&status);
  bool down = kind == COREWEBVIEW2_KEY_EVENT_KIND_KEY_DOWN ||
              kind == COREWEBVIEW2_KEY_EVENT_KIND_SYSTEM_KEY_DOWN;
  bool system = kind == COREWEBVIEW2_KEY_EVENT_KIND_SYSTEM_KEY_DOWN ||
                kind == COREWEBVIEW2_KEY_EVENT_KIND_SYSTEM_KEY_UP;
  bool alt = key == VK_MENU || key == VK_LMENU || key == VK_RMENU;
  if (down && alt) {
    if (!status.WasKeyDown) SetPropW(window, kAltAlone, reinterpret_cast<HANDLE>(1));
    return false;
  }
  if (!down && alt) {
    if (!RemovePropW(window, kAltAlone)) return false;
    hand_to_window(window, WM_SYSKEYDOWN, key, lparam | kWithAlt);
    hand_to_window(window, WM_SYSKEYUP, key, lparam);
    return false;
  }
  if (!down) return false;
  RemovePropW(window, kAltAlone);
  if (auto command = menu_key_command(window, key)) {
    // Held down, the key repeats; its command does not.
    if (!status.WasKeyDown) loop.post([window, id = *command] { run_menu_key(window, id); });
    return true;
  }
  if (key == VK_F10 && GetKeyState(VK_SHIFT) >= 0) {
    if (!status.WasKeyDown) {
      hand_to_window(window, WM_SYSKEYDOWN, key, lparam);
      hand_to_window(window, WM_SYSKEYUP, key, lparam);
    }
    return true;
  }
  bool letter = (key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9');
  if (system && (key == VK_SPACE || (letter && GetMenu(window)))) {
    if (!status.WasKeyDown) hand_to_window(window, WM_SYSKEYDOWN, key, lparam | kWithAlt);
    return true;
  }
  return false;
}

}  // namespace keel::win32
