/*
 * Keeps notification-area icons in step with the shell through one hidden window that receives
 * their messages. show() makes that window on first use, and records an icon in icons_ only once
 * the shell has accepted it. window_proc passes clicks to act(), which finds the icon by its
 * number and opens its menu or calls its click handler; when the taskbar is created anew, it adds
 * the recorded icons again. Each recorded picture handle is owned by its Icon and destroyed when
 * that is replaced, hidden or torn down.
 */
#include "tray_icons.hpp"

#include <shellapi.h>
#include <windowsx.h>

#include <algorithm>
#include <iterator>

#include "native_bitmaps.hpp"
#include "native_menu.hpp"
#include "system/win32/win32_text.hpp"
#include "text/utf8.hpp"
#include "tray/tray.hpp"

namespace keel::win32 {
namespace {

constexpr const wchar_t* kClassName = L"keel tray icons";
constexpr UINT kIconMessage = WM_APP + 1;

// The small icon's width at the system DPI, by default 16 pixels at 96 DPI and 24 at 144.
uint32_t icon_side() {
  return static_cast<uint32_t>(GetSystemMetricsForDpi(SM_CXSMICON, GetDpiForSystem()));
}

}  // namespace

// The icons go before the window, because NIM_DELETE names each of them by that window's handle.
TrayIcons::~TrayIcons() {
  for (const auto& [id, icon] : icons_) {
    NOTIFYICONDATAW data = data_of(icon);
    Shell_NotifyIconW(NIM_DELETE, &data);
    if (icon.picture) DestroyIcon(icon.picture);
  }
  if (window_) DestroyWindow(window_);
}

bool TrayIcons::make_window() {
  // The class is registered once per process, however many TrayIcons are made; a failed
  // registration is remembered and not tried again.
  static const bool registered = [] {
    WNDCLASSEXW type{};
    type.cbSize = sizeof type;
    type.lpfnWndProc = window_proc;
    type.hInstance = GetModuleHandleW(nullptr);
    type.lpszClassName = kClassName;
    return RegisterClassExW(&type) != 0;
  }();
  // A top-level window, never shown: a message-only one would not hear that Explorer started.
  if (registered) {
    window_ = CreateWindowExW(0, kClassName, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
  }
  if (!window_) return false;
  // Messages sent during CreateWindowExW arrive before this pointer is set; window_proc sees null
  // for them and falls back to the default handling.
  SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  taskbar_created_ = RegisterWindowMessageW(L"TaskbarCreated");
  return true;
}

// The shell knows an icon by the pair of window and uID, so one full record serves to add, modify
// and delete it.
NOTIFYICONDATAW TrayIcons::data_of(const Icon& icon) const {
  NOTIFYICONDATAW data{};
  data.cbSize = sizeof data;
  data.hWnd = window_;
  data.uID = icon.uid;
  // From version 4 on, the shell leaves out the standard tooltip unless NIF_SHOWTIP is set.
  data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP | NIF_SHOWTIP;
  data.uCallbackMessage = kIconMessage;
  data.hIcon = icon.picture;
  // Cut to the shell's room, between two characters.
  std::wstring tip =
      system::to_wide(text::utf16_prefix(icon.entry.tooltip, std::size(data.szTip) - 1));
  // No terminator is copied: the limit of one less than the array's size leaves the last element
  // at the zero that `data{}` gave it.
  std::copy(tip.begin(), tip.end(), data.szTip);
  data.uVersion = NOTIFYICON_VERSION_4;
  return data;
}

// The version has to be set after every NIM_ADD, so both a new icon and one restored after a
// taskbar restart go through here.
bool TrayIcons::add(const Icon& icon) const {
  NOTIFYICONDATAW data = data_of(icon);
  if (!Shell_NotifyIconW(NIM_ADD, &data)) return false;
  // Clicks then come with where they were, and keyboard use as clicks.
  Shell_NotifyIconW(NIM_SETVERSION, &data);
  return true;
}

std::optional<Error> TrayIcons::show(const TrayEntry& tray) {
  if (!window_ && !make_window()) {
    return Error{"cannot show tray icons: " + system::system_message(GetLastError())};
  }
  Icon icon;
  icon.entry = tray;
  icon.picture = tray.icon ? small_icon(*tray.icon, icon_side()) : nullptr;
  auto shown = icons_.find(tray.id);
  bool changed;
  if (shown != icons_.end()) {
    // NIM_MODIFY reaches the existing icon only under the number it was added with.
    icon.uid = shown->second.uid;
    NOTIFYICONDATAW data = data_of(icon);
    changed = Shell_NotifyIconW(NIM_MODIFY, &data);
  } else {
    icon.uid = next_uid_++;
    changed = add(icon);
  }
  // On refusal only the new picture is freed; an earlier entry keeps its own picture and stays
  // recorded as it was.
  if (!changed) {
    if (icon.picture) DestroyIcon(icon.picture);
    return tray::no_notification_area("Windows refused the icon");
  }
  if (shown != icons_.end()) {
    if (shown->second.picture) DestroyIcon(shown->second.picture);
    shown->second = std::move(icon);
  } else {
    icons_.emplace(tray.id, std::move(icon));
  }
  return std::nullopt;
}

void TrayIcons::hide(std::string_view id) {
  auto shown = icons_.find(id);
  if (shown == icons_.end()) return;
  NOTIFYICONDATAW data = data_of(shown->second);
  Shell_NotifyIconW(NIM_DELETE, &data);
  if (shown->second.picture) DestroyIcon(shown->second.picture);
  icons_.erase(shown);
}

void TrayIcons::act(UINT uid, UINT event, POINT at) {
  auto shown =
      std::ranges::find_if(icons_, [uid](const auto& each) { return each.second.uid == uid; });
  if (shown == icons_.end()) return;
  // A copy: what the click does may change or take away the icon.
  TrayEntry entry = shown->second.entry;
  TrayButton button;
  switch (event) {
    case NIN_SELECT:
    case NIN_KEYSELECT:
      button = TrayButton::left;
      break;
    case WM_CONTEXTMENU:
      button = TrayButton::right;
      break;
    case WM_MBUTTONUP:
      button = TrayButton::middle;
      break;
    default:
      return;
  }
  // show_menu() answers false only when the entry yields no menu, and the click then goes to the
  // handler instead.
  if (tray::click_opens_menu(entry, button) && show_menu(entry, at)) return;
  if (entry.clicked) entry.clicked(button, {at.x, at.y});
}

bool TrayIcons::show_menu(const TrayEntry& entry, POINT at) {
  auto menu = entry.menu ? entry.menu() : std::nullopt;
  if (!menu) return false;
  NativeMenu popup(*menu, NativeMenu::Kind::popup, icon_side());
  // The menu closes when the user clicks elsewhere only if its window is in front.
  SetForegroundWindow(window_);
  UINT align = GetSystemMetrics(SM_MENUDROPALIGNMENT) ? TPM_RIGHTALIGN : TPM_LEFTALIGN;
  // TPM_RETURNCMD makes the call wait and return the chosen id, or 0 when the menu was dismissed,
  // instead of sending WM_COMMAND to the window.
  auto id = static_cast<UINT>(TrackPopupMenuEx(
      popup.handle(), TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON | TPM_BOTTOMALIGN | align,
      at.x, at.y, window_, nullptr));
  // A message posted after the menu makes the window switch tasks properly; without it the next
  // menu may vanish as soon as it opens.
  PostMessageW(window_, WM_NULL, 0, 0);
  // Standard items come disabled (tray/tray.hpp): only the page's own items can be chosen.
  const MenuCommand* command = popup.command(id);
  if (command && command->activate) {
    auto activate = command->activate;
    activate();
  }
  return true;
}

LRESULT CALLBACK TrayIcons::window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* icons = reinterpret_cast<TrayIcons*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (icons && message == kIconMessage) {
    // Under version 4, lparam holds the event in its low word and the icon's number in its high
    // word, while wparam holds the screen position. The GET_X and GET_Y macros keep the sign, so
    // on a monitor left of the primary one 0xFFF6 reads as -10, not 65526.
    icons->act(HIWORD(lparam), LOWORD(lparam), {GET_X_LPARAM(wparam), GET_Y_LPARAM(wparam)});
    return 0;
  }
  // The registered message is 0 if registration failed, which equals the WM_NULL that show_menu()
  // posts; the last test keeps that from adding the icons again.
  if (icons && message == icons->taskbar_created_ && message != 0) {
    for (const auto& [id, icon] : icons->icons_)
      icons->add(icon);
    return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace keel::win32
