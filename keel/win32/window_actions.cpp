/*
 * Carries out menu actions on a window. Editing actions become keystrokes for the focused web
 * view, the others change how the window is shown or post it a close message. Fullscreen is
 * remembered on the window itself, as properties: toggle_fullscreen sets and removes them, and
 * is_fullscreen looks for the style alone.
 */
#include "window_actions.hpp"

#include <array>

namespace keel::win32 {
namespace {

// What the window was before it went fullscreen, kept as window properties (numbers, which
// need no freeing): its style, and its place and size.
constexpr const wchar_t* kSavedStyle = L"keel fullscreen style";
// A place of 0, 0 packs to a null value, which reads back as 0, 0 just as a missing property does,
// so it needs no special case.
constexpr const wchar_t* kSavedPlace = L"keel fullscreen place";
constexpr const wchar_t* kSavedSize = L"keel fullscreen size";

// Puts `a` in the high half and `b` in the low half of one 64-bit handle. The casts through
// uint32_t keep a negative `b` from spreading its sign over `a`: 100 and -8 give
// 0x00000064FFFFFFF8, which unpacked() turns back into 100 and -8.
HANDLE packed(LONG a, LONG b) {
  return reinterpret_cast<HANDLE>((static_cast<uint64_t>(static_cast<uint32_t>(a)) << 32) |
                                  static_cast<uint32_t>(b));
}

std::pair<LONG, LONG> unpacked(HANDLE value) {
  auto bits = reinterpret_cast<uint64_t>(value);
  return {static_cast<LONG>(static_cast<uint32_t>(bits >> 32)),
          static_cast<LONG>(static_cast<uint32_t>(bits))};
}

void toggle_fullscreen(HWND window) {
  // SWP_FRAMECHANGED makes Windows work out the frame again after the style has changed;
  // SWP_NOZORDER makes it ignore the null window to insert after.
  constexpr UINT kFrame = SWP_NOZORDER | SWP_NOOWNERZORDER | SWP_FRAMECHANGED;
  if (is_fullscreen(window)) {
    // RemovePropW returns the value as it removes it, so reading the saved state also ends
    // fullscreen for is_fullscreen.
    auto style = reinterpret_cast<LONG_PTR>(RemovePropW(window, kSavedStyle));
    auto [x, y] = unpacked(RemovePropW(window, kSavedPlace));
    auto [width, height] = unpacked(RemovePropW(window, kSavedSize));
    SetWindowLongPtrW(window, GWL_STYLE, style);
    SetWindowPos(window, nullptr, x, y, width, height, kFrame);
    return;
  }
  // Restored first, so that the style and rectangle saved are those of the normal window. Leaving
  // fullscreen therefore never brings back a maximised one.
  if (IsZoomed(window)) ShowWindow(window, SW_RESTORE);
  RECT outer{};
  GetWindowRect(window, &outer);
  // WS_VISIBLE set: a window property of 0 reads as no property.
  LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE) | WS_VISIBLE;
  SetPropW(window, kSavedStyle, reinterpret_cast<HANDLE>(style));
  SetPropW(window, kSavedPlace, packed(outer.left, outer.top));
  SetPropW(window, kSavedSize, packed(outer.right - outer.left, outer.bottom - outer.top));
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor);
  // The whole monitor and not its work area, so that the taskbar is covered too.
  const RECT& area = monitor.rcMonitor;
  SetWindowLongPtrW(window, GWL_STYLE, style & ~static_cast<LONG_PTR>(WS_OVERLAPPEDWINDOW));
  SetWindowPos(window, nullptr, area.left, area.top, area.right - area.left, area.bottom - area.top,
               kFrame);
}

// The editing keys Windows programs share, pressed with Ctrl in the focused web view.
void press_with_control(HWND window, WORD key) {
  // SendInput goes to whatever has the keyboard focus and takes no window, so this one must be in
  // front.
  if (GetForegroundWindow() != window) SetForegroundWindow(window);
  std::array<INPUT, 4> inputs{};
  for (auto& input : inputs)
    input.type = INPUT_KEYBOARD;
  inputs[0].ki.wVk = VK_CONTROL;
  inputs[1].ki.wVk = key;
  inputs[2].ki.wVk = key;
  inputs[2].ki.dwFlags = KEYEVENTF_KEYUP;
  // Ctrl is let go last, so the key counts as pressed with it, and is not left held down.
  inputs[3].ki.wVk = VK_CONTROL;
  inputs[3].ki.dwFlags = KEYEVENTF_KEYUP;
  SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

}  // namespace

bool is_fullscreen(HWND window) {
  return GetPropW(window, kSavedStyle) != nullptr;
}

void perform(MenuAction action, HWND window, const Labelled<HWND>& windows) {
  switch (action) {
    case MenuAction::undo:
      // The virtual-key code of a letter is its capital in ASCII.
      return press_with_control(window, 'Z');
    case MenuAction::redo:
      return press_with_control(window, 'Y');
    case MenuAction::cut:
      return press_with_control(window, 'X');
    case MenuAction::copy:
      return press_with_control(window, 'C');
    case MenuAction::paste:
      return press_with_control(window, 'V');
    case MenuAction::select_all:
      return press_with_control(window, 'A');
    case MenuAction::minimize:
      ShowWindow(window, SW_MINIMIZE);
      return;
    case MenuAction::maximize:
      // As the window's own button: only a window that can be resized.
      if (GetWindowLongPtrW(window, GWL_STYLE) & WS_THICKFRAME) {
        ShowWindow(window, IsZoomed(window) ? SW_RESTORE : SW_MAXIMIZE);
      }
      return;
    case MenuAction::fullscreen:
      return toggle_fullscreen(window);
    case MenuAction::close_window:
      PostMessageW(window, WM_CLOSE, 0, 0);
      return;
    // Posted and not sent: a window closed at once could be erased from the map while this loop
    // walks it.
    case MenuAction::quit:
      // Closing the last window ends the program.
      for (const auto& [label, each] : windows)
        PostMessageW(each, WM_CLOSE, 0, 0);
      return;
  }
}

}  // namespace keel::win32
