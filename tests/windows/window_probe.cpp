// Reads back, through Win32, what the program under test shows: its main window and the task
// dialog that says the web engine is missing; then follows the dialog's link and presses its
// Cancel button, as a user would.
//
//   window_probe SECONDS
//
// Waits up to SECONDS for both windows, prints one "key=value" line per fact (texts with their
// line breaks as \n) and exits 0; exits 1 when they do not appear.

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::string utf8(const std::wstring& wide) {
  if (wide.empty()) return {};
  int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr,
                                   0, nullptr, nullptr);
  std::string out(static_cast<size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), out.data(), length,
                      nullptr, nullptr);
  return out;
}

std::string escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') {
      out += "\\n";
    } else if (c != '\r') {
      out += c;
    }
  }
  return out;
}

std::wstring text_of(HWND window) {
  // WM_GETTEXT crosses process boundaries; GetWindowText does not for other processes' controls.
  auto length = SendMessageW(window, WM_GETTEXTLENGTH, 0, 0);
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  length = SendMessageW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<size_t>(length));
  return text;
}

std::wstring class_of(HWND window) {
  wchar_t name[256] = {};
  GetClassNameW(window, name, 256);
  return name;
}

struct Found {
  HWND main = nullptr;
  HWND dialog = nullptr;
};

BOOL CALLBACK look(HWND window, LPARAM data) {
  auto* found = reinterpret_cast<Found*>(data);
  if (!IsWindowVisible(window)) return TRUE;
  if (class_of(window) == L"keel window") found->main = window;
  if (class_of(window) == L"#32770" && text_of(window) == L"Error") found->dialog = window;
  return TRUE;
}

BOOL CALLBACK add_child(HWND window, LPARAM list) {
  reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
  return TRUE;
}

void print(const char* key, const std::string& value) {
  std::printf("%s=%s\n", key, value.c_str());
}

std::string size_text(long width, long height) {
  return std::to_string(width) + "x" + std::to_string(height);
}

void describe_main(HWND main) {
  print("main.title", utf8(text_of(main)));
  print("system.dpi", std::to_string(GetDpiForSystem()));
  RECT client{}, outer{};
  GetClientRect(main, &client);
  GetWindowRect(main, &outer);
  print("main.client", size_text(client.right, client.bottom));
  // The frame as the window has it (its own DPI decides, which another process may not see).
  long frame_width = (outer.right - outer.left) - client.right;
  long frame_height = (outer.bottom - outer.top) - client.bottom;

  // Filled as the system fills it before asking the window, which changes what it limits.
  const POINT unbounded{GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
  MINMAXINFO limits{};
  limits.ptMaxTrackSize = unbounded;
  SendMessageW(main, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
  print("main.min_client",
        size_text(limits.ptMinTrackSize.x - frame_width, limits.ptMinTrackSize.y - frame_height));
  bool open = limits.ptMaxTrackSize.x == unbounded.x && limits.ptMaxTrackSize.y == unbounded.y;
  print("main.max_client", open ? "none" : "bounded");

  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoW(MonitorFromWindow(main, MONITOR_DEFAULTTONEAREST), &monitor);
  const RECT& work = monitor.rcWork;
  // Centred: equal room on both sides, to the pixel that an odd difference leaves over.
  long left = outer.left - work.left, right = work.right - outer.right;
  long top = outer.top - work.top, bottom = work.bottom - outer.bottom;
  bool centred = left >= 0 && top >= 0 && (right - left == 0 || right - left == 1) &&
                 (bottom - top == 0 || bottom - top == 1);
  print("main.centred", centred ? "yes"
                                : "no (" + std::to_string(left) + "," + std::to_string(top) + "," +
                                      std::to_string(right) + "," + std::to_string(bottom) + ")");
  auto style = static_cast<DWORD>(GetWindowLongPtrW(main, GWL_STYLE));
  print("main.resizable", (style & WS_THICKFRAME) ? "yes" : "no");
}

void describe_dialog_and_cancel(HWND dialog, HWND main) {
  print("dialog.title", utf8(text_of(dialog)));
  print("dialog.owner_is_main", GetWindow(dialog, GW_OWNER) == main ? "yes" : "no");
  std::vector<HWND> children;
  EnumChildWindows(dialog, add_child, reinterpret_cast<LPARAM>(&children));
  HWND cancel = nullptr, link = nullptr;
  for (HWND child : children) {
    if (!IsWindowVisible(child)) continue;
    std::wstring text = text_of(child);
    if (text.empty()) continue;
    print(("dialog." + utf8(class_of(child))).c_str(), escaped(utf8(text)));
    if (class_of(child) == L"Button" && text == L"Cancel") cancel = child;
    if (class_of(child) == L"SysLink") link = child;
  }
  std::fflush(stdout);
  if (link) {
    // The keyboard's way to follow a link: focus puts it on the first link, Return follows it.
    SendMessageW(link, WM_SETFOCUS, 0, 0);
    SendMessageW(link, WM_KEYDOWN, VK_RETURN, 0);
  }
  if (cancel) {
    SendMessageW(cancel, BM_CLICK, 0, 0);
  } else {
    PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
  }
}

}  // namespace

int main(int argc, char** argv) {
  SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
  int seconds = argc > 1 ? std::atoi(argv[1]) : 60;
  Found found;
  for (int waited = 0; waited < seconds * 10; ++waited) {
    found = {};
    EnumWindows(look, reinterpret_cast<LPARAM>(&found));
    if (found.main && found.dialog) break;
    Sleep(100);
  }
  if (!found.main || !found.dialog) {
    print("missing", !found.main ? "main window" : "dialog");
    return 1;
  }
  describe_main(found.main);
  describe_dialog_and_cancel(found.dialog, found.main);
  return 0;
}
