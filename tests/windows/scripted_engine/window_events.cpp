/*
 * Plays scripted events on a window through plain Win32 calls and reports each result as JSON. A
 * caller can ask window_event_waits whether an event's popup, dialog or awaited keys are there
 * yet, then hand the event to play_window_event, which picks a branch by the event's name. The
 * branches for popups and dialogs look their target up again and count on that wait having ended.
 * Menus, dialogs and tray icons are read afresh from the desktop each time; the one state kept
 * between events is the list of keys that a message hook fills.
 */
#include "window_events.hpp"

#include <shellapi.h>

#include <string>
#include <vector>

#include "system/win32/win32_text.hpp"

namespace scripted {
namespace {

using nlohmann::json;

constexpr UINT kMenuOfPopup = 0x01E1;  // MN_GETHMENU

// Gives a two-number array, width then height: left 10, top 20, right 110, bottom 70 becomes [100,
// 50].
json size_of(const RECT& rect) {
  return {rect.right - rect.left, rect.bottom - rect.top};
}

// Walks the menu by position and calls itself for each submenu, so the JSON nests as the menu
// does. GetMenuItemCount gives -1 for a handle that is no menu, which leaves the array empty.
json items_of(HMENU menu) {
  json items = json::array();
  for (int i = 0, n = GetMenuItemCount(menu); i < n; ++i) {
    wchar_t text[256] = {};
    // Set up anew for each item, because GetMenuItemInfoW writes the text's length back into cch.
    // Passing 255 keeps the last of the 256 characters as the terminator, so longer texts are cut.
    MENUITEMINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_STRING | MIIM_SUBMENU | MIIM_BITMAP;
    info.dwTypeData = text;
    info.cch = 255;
    GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &info);
    // A separator carries no text or state worth reporting, but keeps its place in the list.
    if (info.fType & MFT_SEPARATOR) {
      items.push_back({{"separator", true}});
      continue;
    }
    json item = {{"text", keel::system::to_utf8(text)},
                 {"enabled", !(info.fState & MFS_DISABLED)},
                 {"checked", (info.fState & MFS_CHECKED) != 0},
                 {"bitmap", info.hbmpItem != nullptr}};
    if (info.hSubMenu) item["items"] = items_of(info.hSubMenu);
    items.push_back(item);
  }
  return items;
}

// The command id of the item shown as `text`, at any depth; 0 for none.
UINT find_item(HMENU menu, const std::wstring& text) {
  // Searches depth first and returns the first match. An item that opens a submenu is searched but
  // not matched itself, as it has no command to send. The text is compared whole, including any &
  // marker or shortcut after a tab.
  for (int i = 0, n = GetMenuItemCount(menu); i < n; ++i) {
    wchar_t shown[256] = {};
    GetMenuStringW(menu, static_cast<UINT>(i), shown, 255, MF_BYPOSITION);
    if (HMENU inside = GetSubMenu(menu, i)) {
      if (UINT id = find_item(inside, text)) return id;
    } else if (text == shown) {
      return GetMenuItemID(menu, i);
    }
  }
  return 0;
}

// Wine's notification area, where the desktop has none of its own: one window for each icon.
std::vector<HWND> tray_icons() {
  std::vector<HWND> icons;
  HWND tray = nullptr;
  // FindWindowExW continues after the window it is given, so passing the last result back steps
  // through them all until it returns null.
  while ((tray = FindWindowExW(nullptr, tray, L"__winex11_standalone_tray", nullptr))) {
    HWND icon = nullptr;
    while ((icon = FindWindowExW(tray, icon, L"__winex11_tray_icon", nullptr))) {
      if (IsWindowVisible(icon)) icons.push_back(icon);
    }
  }
  return icons;
}

// #32768 is the system's window class for menus.
HWND shown_popup() {
  HWND popup = FindWindowW(L"#32768", nullptr);
  return popup && IsWindowVisible(popup) ? popup : nullptr;
}

// The dialog boxes of this thread on the screen, as task dialogs or common dialogs show them,
// the one in front first.
std::vector<HWND> shown_dialogs() {
  std::vector<HWND> found;
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND window, LPARAM found) {
        // The lambda captures nothing, so that it can serve as a Win32 callback; the vector
        // reaches it through the LPARAM. #32770 is the system's class for dialog boxes, and
        // returning TRUE keeps the enumeration going.
        wchar_t type[16] = {};
        GetClassNameW(window, type, 16);
        if (std::wstring(type) == L"#32770" && IsWindowVisible(window)) {
          reinterpret_cast<std::vector<HWND>*>(found)->push_back(window);
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

HWND shown_dialog() {
  auto found = shown_dialogs();
  return found.empty() ? nullptr : found.front();
}

std::wstring text_of(HWND window) {
  wchar_t text[512] = {};
  GetWindowTextW(window, text, 511);
  return text;
}

// The dialog's controls that show a text, with their texts.
std::vector<std::pair<HWND, std::wstring>> texts_of(HWND dialog) {
  std::vector<std::pair<HWND, std::wstring>> texts;
  EnumChildWindows(
      dialog,
      [](HWND control, LPARAM texts) {
        std::wstring text = text_of(control);
        if (!text.empty() && IsWindowVisible(control)) {
          reinterpret_cast<std::vector<std::pair<HWND, std::wstring>>*>(texts)->emplace_back(
              control, text);
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&texts));
  return texts;
}

// Needs a dialog on the screen, which window_event_waits makes sure of. The answer is gathered in
// full before anything is pressed, since the press may destroy the dialog and its controls.
// Presses and closes are posted, not sent, so this returns first and the dialog's own loop acts on
// them later.
json play_dialog(const json& event) {
  HWND dialog = shown_dialog();
  auto texts = texts_of(dialog);
  json answer = {{"answer", "dialog"},
                 {"title", keel::system::to_utf8(text_of(dialog))},
                 {"texts", json::array()},
                 {"open", shown_dialogs().size()}};
  for (const auto& [control, text] : texts)
    answer["texts"].push_back(keel::system::to_utf8(text));
  // The reply packs two values: DC_HASDEFID in the high word if there is a default button, and its
  // control id in the low word.
  LRESULT default_id = SendMessageW(dialog, DM_GETDEFID, 0, 0);
  if (HIWORD(default_id) == DC_HASDEFID) {
    answer["default"] = keel::system::to_utf8(text_of(GetDlgItem(dialog, LOWORD(default_id))));
  }
  if (!event.contains("press")) {
    PostMessageW(dialog, WM_CLOSE, 0, 0);
    return answer;
  }
  std::wstring press = keel::system::to_wide(event.at("press").get<std::string>());
  for (const auto& [control, text] : texts) {
    std::wstring label = text;
    // A button's mnemonic marker is not part of what it says.
    std::erase(label, L'&');
    // A button labelled "&Save" matches a press of "Save"; the script's own text is compared as
    // given, so it is written without the marker.
    if (label != press) continue;
    answer["pressed"] = true;
    PostMessageW(control, BM_CLICK, 0, 0);
    return answer;
  }
  answer["pressed"] = false;
  PostMessageW(dialog, WM_CLOSE, 0, 0);
  return answer;
}

// Filled by watch_keys and read by play_window_event and window_event_waits. Nothing here empties
// it, so counts run from the first key kept.
std::vector<json> keys_seen;

LRESULT CALLBACK watch_keys(int code, WPARAM remove, LPARAM message) {
  const auto* seen = reinterpret_cast<const MSG*>(message);
  // PM_REMOVE matters: a loop may peek at a message before taking it, and the key would otherwise
  // be kept twice.
  if (code == HC_ACTION && remove == PM_REMOVE && seen->message == WM_KEYDOWN) {
    keys_seen.push_back({{"key", seen->wParam}, {"ctrl", GetKeyState(VK_CONTROL) < 0}});
  }
  return CallNextHookEx(nullptr, code, remove, message);
}

}  // namespace

json play_window_event(const json& event, HWND window) {
  std::string kind = event.value("event", "");
  RECT client{}, outer{};
  GetClientRect(window, &client);
  GetWindowRect(window, &outer);
  if (kind == "menu-bar") {
    HMENU bar = GetMenu(window);
    return {{"answer", kind},
            {"items", bar ? items_of(bar) : json()},
            {"client", size_of(client)},
            {"outer", size_of(outer)}};
  }
  if (kind == "choose") {
    HMENU bar = GetMenu(window);
    UINT id = bar ? find_item(bar, keel::system::to_wide(event.at("text").get<std::string>())) : 0;
    // Sent rather than posted, so the window has handled the command before the answer is
    // returned. A zero high word marks it as coming from a menu.
    if (id) SendMessageW(window, WM_COMMAND, MAKEWPARAM(id, 0), 0);
    return {{"answer", kind}, {"found", id != 0}};
  }
  if (kind == "popup-keys") {
    HWND popup = shown_popup();
    auto menu = reinterpret_cast<HMENU>(SendMessageW(popup, kMenuOfPopup, 0, 0));
    // The items are read before the keys are posted, as the keys may close the menu.
    json answer = {{"answer", kind}, {"items", menu ? items_of(menu) : json()}};
    // The menu's own loop reads the keys from the thread's queue.
    for (const auto& key : event.at("keys")) {
      PostMessageW(window, WM_KEYDOWN, key.get<WPARAM>(), 0);
    }
    return answer;
  }
  if (kind == "press") {
    // Read from the thread's queue by whatever loop runs: a menu's, when one is open.
    for (const auto& key : event.at("keys")) {
      PostMessageW(window, WM_KEYDOWN, key.get<WPARAM>(), 0);
    }
    return {{"answer", kind}};
  }
  if (kind == "watch-keys") {
    SetWindowsHookExW(WH_GETMESSAGE, watch_keys, nullptr, GetCurrentThreadId());
    return {{"answer", kind}};
  }
  if (kind == "keys-seen") return {{"answer", kind}, {"keys", keys_seen}};
  if (kind == "dialog") return play_dialog(event);
  if (kind == "tray-icons") return {{"answer", kind}, {"count", tray_icons().size()}};
  if (kind == "taskbar-restart") {
    // As Explorer starting again: the icons it showed are gone, and it says it is there.
    HWND owner = FindWindowW(L"keel tray icons", nullptr);
    // Deleting an id that has no icon merely fails, so the ids can be swept without knowing which
    // are in use.
    for (UINT uid = 1; uid <= 16; ++uid) {
      NOTIFYICONDATAW icon{};
      icon.cbSize = sizeof icon;
      icon.hWnd = owner;
      icon.uID = uid;
      Shell_NotifyIconW(NIM_DELETE, &icon);
    }
    // Counted before the broadcast message is sent, since the program may put its icons back while
    // handling it.
    size_t left = tray_icons().size();
    SendMessageW(owner, RegisterWindowMessageW(L"TaskbarCreated"), 0, 0);
    return {{"answer", kind}, {"left", left}};
  }
  if (kind == "tray-click") {
    auto icons = tray_icons();
    std::string button = event.at("button").get<std::string>();
    // Any name other than "left" or "right" means the middle button. Each release message is
    // numbered one above its press, as 0x0201 and 0x0202 for the left button, which the down + 1
    // below relies on.
    UINT down = button == "left"    ? WM_LBUTTONDOWN
                : button == "right" ? WM_RBUTTONDOWN
                                    : WM_MBUTTONDOWN;
    if (!icons.empty()) {
      PostMessageW(icons.front(), down, 0, MAKELPARAM(5, 6));
      PostMessageW(icons.front(), down + 1, 0, MAKELPARAM(5, 6));  // its button's release
    }
    return {{"answer", kind}, {"clicked", !icons.empty()}};
  }
  return nullptr;
}

bool window_event_waits(const json& event) {
  std::string kind = event.value("event", "");
  // With a count of 3 and two keys kept, 2 < 3 and the event waits; without a count it plays at
  // once.
  if (kind == "keys-seen") return keys_seen.size() < event.value("count", size_t{0});
  if (kind == "dialog") return !shown_dialog();
  return kind == "popup-keys" && !shown_popup();
}

}  // namespace scripted
