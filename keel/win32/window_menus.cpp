#include "window_menus.hpp"

#include <commctrl.h>

#include <algorithm>
#include <vector>

#include "window_actions.hpp"

namespace keel::win32 {
namespace {

// The bar's accelerator table, where key messages find it.
constexpr const wchar_t* kMenuKeys = L"keel menu keys";
constexpr UINT_PTR kSubclass = 0x6b6d;  // "km"

// The side of a menu item's icon at the window's DPI.
uint32_t icon_side(HWND window) {
  return static_cast<uint32_t>(GetSystemMetricsForDpi(SM_CXSMICON, GetDpiForWindow(window)));
}

int client_height(HWND window) {
  RECT client{};
  GetClientRect(window, &client);
  return client.bottom - client.top;
}

}  // namespace

WindowMenus::~WindowMenus() {
  for (const auto& [window, bar] : bars_) {
    RemoveWindowSubclass(window, subclass_proc, kSubclass);
    RemovePropW(window, kMenuKeys);
    SetMenu(window, nullptr);
  }
}

void WindowMenus::set_bar(HWND window, const MenuEntry& menu) {
  int before = client_height(window);
  auto bar = std::make_unique<NativeMenu>(menu, NativeMenu::Kind::bar, icon_side(window));
  SetMenu(window, bar->handle());
  if (bar->accelerators()) {
    SetPropW(window, kMenuKeys, bar->accelerators());
  } else {
    RemovePropW(window, kMenuKeys);
  }
  // The bar it replaces is no longer the window's: it goes now.
  if (!bars_.contains(window)) {
    SetWindowSubclass(window, subclass_proc, kSubclass, reinterpret_cast<DWORD_PTR>(this));
  }
  bars_[window] = std::move(bar);
  int grow = before - client_height(window);
  if (grow != 0 && !IsZoomed(window) && !IsIconic(window) && !is_fullscreen(window)) {
    RECT outer{};
    GetWindowRect(window, &outer);
    SetWindowPos(window, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top + grow,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

void WindowMenus::popup(HWND window, const MenuEntry& menu, std::optional<PhysicalPosition> at) {
  loop_.post([this, window, menu, at] {
    // The window may have closed meanwhile.
    if (std::ranges::any_of(windows_,
                            [window](const auto& each) { return each.second == window; })) {
      show_popup(window, menu, at);
    }
  });
}

void WindowMenus::show_popup(HWND window, const MenuEntry& menu,
                             std::optional<PhysicalPosition> at) {
  POINT place{};
  if (at) {
    // The web view fills the client area: its corner is the client area's.
    place = {at->x, at->y};
    ClientToScreen(window, &place);
  } else {
    GetCursorPos(&place);
  }
  NativeMenu popup(menu, NativeMenu::Kind::popup, icon_side(window));
  UINT id = static_cast<UINT>(TrackPopupMenuEx(
      popup.handle(), TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON | TPM_LEFTALIGN | TPM_TOPALIGN,
      place.x, place.y, window, nullptr));
  if (id != 0) run(window, popup, id, false);
}

void WindowMenus::run(HWND window, const NativeMenu& menu, UINT id, bool bar) {
  const MenuCommand* command = menu.command(id);
  if (!command) return;
  if (command->action) return perform(*command->action, window, windows_);
  if (command->check && bar) {
    // As the item turns over in the page's menu, its mark turns over in the bar.
    bool checked = GetMenuState(menu.handle(), id, MF_BYCOMMAND) & MF_CHECKED;
    CheckMenuItem(menu.handle(), id, MF_BYCOMMAND | (checked ? MF_UNCHECKED : MF_CHECKED));
  }
  // A copy: what it does may replace the menu it came from.
  auto activate = command->activate;
  if (activate) activate();
}

void WindowMenus::forget(HWND window) {
  RemoveWindowSubclass(window, subclass_proc, kSubclass);
  RemovePropW(window, kMenuKeys);
  SetMenu(window, nullptr);
  bars_.erase(window);
}

LRESULT CALLBACK WindowMenus::subclass_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam,
                                            UINT_PTR, DWORD_PTR self) {
  auto* menus = reinterpret_cast<WindowMenus*>(self);
  switch (message) {
    case WM_COMMAND: {
      // From the bar (0) or one of its accelerators (1); a control's has a window.
      auto found = menus->bars_.find(window);
      if (lparam == 0 && HIWORD(wparam) <= 1 && found != menus->bars_.end()) {
        menus->run(window, *found->second, LOWORD(wparam), true);
        return 0;
      }
      break;
    }
    case WM_DESTROY:
      // The bar goes with the window, freed by us rather than by the window.
      menus->forget(window);
      break;
    default:
      break;
  }
  return DefSubclassProc(window, message, wparam, lparam);
}

bool translate_menu_key(MSG& message) {
  if (message.message != WM_KEYDOWN && message.message != WM_SYSKEYDOWN) return false;
  HWND root = GetAncestor(message.hwnd, GA_ROOT);
  auto keys = static_cast<HACCEL>(root ? GetPropW(root, kMenuKeys) : nullptr);
  return keys && TranslateAcceleratorW(root, keys, &message);
}

std::optional<WORD> menu_key_command(HWND window, UINT key) {
  auto keys = static_cast<HACCEL>(GetPropW(window, kMenuKeys));
  int count = keys ? CopyAcceleratorTableW(keys, nullptr, 0) : 0;
  if (count <= 0) return std::nullopt;
  std::vector<ACCEL> entries(static_cast<size_t>(count));
  CopyAcceleratorTableW(keys, entries.data(), count);
  BYTE down = FVIRTKEY | (GetKeyState(VK_CONTROL) < 0 ? FCONTROL : 0) |
              (GetKeyState(VK_SHIFT) < 0 ? FSHIFT : 0) | (GetKeyState(VK_MENU) < 0 ? FALT : 0);
  for (const ACCEL& entry : entries) {
    if ((entry.fVirt & ~FNOINVERT) == down && entry.key == key) return entry.cmd;
  }
  return std::nullopt;
}

void run_menu_key(HWND window, WORD id) {
  if (!IsWindow(window)) return;
  UINT state = GetMenuState(GetMenu(window), id, MF_BYCOMMAND);
  if (state == static_cast<UINT>(-1) || (state & (MF_DISABLED | MF_GRAYED))) return;
  // As an accelerator's: 1 in the high word.
  SendMessageW(window, WM_COMMAND, MAKEWPARAM(id, 1), 0);
}

}  // namespace keel::win32
