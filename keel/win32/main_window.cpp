#include "main_window.hpp"

#include <memory>

#include "system/win32/win32_text.hpp"
#include "window/first_paint.hpp"
#include "window/window_placement.hpp"
#include "window_icon.hpp"
#include "window_theme.hpp"

namespace keel::win32 {
namespace {

constexpr const wchar_t* kClassName = L"keel window";

// What a window keeps for its messages; owned by the window, freed when it is destroyed.
struct WindowData {
  WindowConfig config;
  MainWindowEvents events;
};

double scale_of(HWND window) {
  UINT dpi = GetDpiForWindow(window);
  return (dpi == 0 ? USER_DEFAULT_SCREEN_DPI : dpi) / double(USER_DEFAULT_SCREEN_DPI);
}

// The whole window's size for a content area of `content` at the window's DPI, with its menu
// bar (on one line) if it has one.
SIZE outer_size(HWND window, PhysicalSize content) {
  RECT rect{0, 0, static_cast<LONG>(content.width), static_cast<LONG>(content.height)};
  AdjustWindowRectExForDpi(
      &rect, static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE)), GetMenu(window) != nullptr,
      static_cast<DWORD>(GetWindowLongPtrW(window, GWL_EXSTYLE)), GetDpiForWindow(window));
  return {rect.right - rect.left, rect.bottom - rect.top};
}

void apply_limits(HWND window, const WindowConfig& config, MINMAXINFO& info) {
  auto limits = window::content_limits(config, scale_of(window));
  if (limits.min) {
    SIZE min = outer_size(window, *limits.min);
    info.ptMinTrackSize = {min.cx, min.cy};
  }
  if (limits.max) {
    SIZE max = outer_size(window, *limits.max);
    info.ptMaxTrackSize = {max.cx, max.cy};
  }
}

// In the colour its web view will show, so that nothing flashes before the page paints. Windows
// draws no translucent window here: the colour is opaque.
void paint_like_its_webview(HWND window, HDC device, const WindowConfig& config) {
  Color colour = window::first_paint_colour(config);
  RECT client{};
  GetClientRect(window, &client);
  SetDCBrushColor(device, RGB(colour.red, colour.green, colour.blue));
  FillRect(device, &client, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
}

LRESULT CALLBACK window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* data = reinterpret_cast<WindowData*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  switch (message) {
    case WM_NCCREATE: {
      auto* create = reinterpret_cast<CREATESTRUCTW*>(lparam);
      SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
      break;
    }
    case WM_GETMINMAXINFO:
      // The first message comes before the window holds its data.
      if (data) apply_limits(window, data->config, *reinterpret_cast<MINMAXINFO*>(lparam));
      return 0;
    case WM_DPICHANGED: {
      // The system's suggestion keeps the window's logical size on the new monitor.
      const auto* suggested = reinterpret_cast<const RECT*>(lparam);
      SetWindowPos(window, nullptr, suggested->left, suggested->top,
                   suggested->right - suggested->left, suggested->bottom - suggested->top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
      // Also when the physical size stays the same and no WM_SIZE follows.
      if (data && data->events.resized) data->events.resized();
      return 0;
    }
    case WM_SIZE:
      if (data && data->events.resized) data->events.resized();
      break;
    case WM_WINDOWPOSCHANGED: {
      // Shown or hidden, which no WM_SIZE tells.
      const auto* changed = reinterpret_cast<const WINDOWPOS*>(lparam);
      if (data && data->events.resized && (changed->flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW))) {
        data->events.resized();
      }
      break;
    }
    case WM_MOVE:
    case WM_MOVING:
      if (data && data->events.moved) data->events.moved();
      break;
    case WM_CLOSE:
      // Destroyed below, by the default handling.
      if (data && data->events.closing) data->events.closing();
      break;
    case WM_ERASEBKGND:
      if (!data) break;
      paint_like_its_webview(window, reinterpret_cast<HDC>(wparam), data->config);
      return 1;
    case WM_SETTINGCHANGE:
      if (theme_changed(lparam)) follow_system_theme(window);
      break;
    case WM_SETFOCUS:
      if (data && data->events.focused) data->events.focused();
      break;
    case WM_NCDESTROY: {
      std::unique_ptr<WindowData> owned(data);
      SetWindowLongPtrW(window, GWLP_USERDATA, 0);
      if (owned && owned->events.destroyed) owned->events.destroyed();
      break;
    }
    default:
      break;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

DWORD style_of(const WindowConfig& config) {
  DWORD style = config.decorations ? WS_OVERLAPPEDWINDOW : WS_POPUP | WS_SYSMENU;
  if (!config.resizable) style &= ~static_cast<DWORD>(WS_THICKFRAME);
  if (!config.resizable || !config.maximizable) style &= ~static_cast<DWORD>(WS_MAXIMIZEBOX);
  if (!config.minimizable) style &= ~static_cast<DWORD>(WS_MINIMIZEBOX);
  return style;
}

DWORD ex_style_of(const WindowConfig& config) {
  DWORD style = 0;
  if (config.always_on_top) style |= WS_EX_TOPMOST;
  if (config.skip_taskbar) style |= WS_EX_TOOLWINDOW;
  return style;
}

void place(HWND window, const WindowConfig& config) {
  double scale = scale_of(window);
  PhysicalSize content{window::to_physical(config.width, scale),
                       window::to_physical(config.height, scale)};
  SIZE outer = outer_size(window, content);
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor);
  const RECT& work = monitor.rcWork;
  window::PhysicalRect work_area{{work.left, work.top},
                                 {static_cast<uint32_t>(work.right - work.left),
                                  static_cast<uint32_t>(work.bottom - work.top)}};
  auto at = window::opening_position(
      config, scale, {static_cast<uint32_t>(outer.cx), static_cast<uint32_t>(outer.cy)}, work_area);
  UINT flags = SWP_NOZORDER | SWP_NOACTIVATE | (at ? 0 : SWP_NOMOVE);
  SetWindowPos(window, nullptr, at ? at->x : 0, at ? at->y : 0, outer.cx, outer.cy, flags);
}

}  // namespace

std::optional<Error> register_main_window_class() {
  WNDCLASSEXW type{};
  type.cbSize = sizeof type;
  type.style = CS_HREDRAW | CS_VREDRAW;
  type.lpfnWndProc = window_proc;
  type.hInstance = GetModuleHandleW(nullptr);
  type.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  type.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  type.lpszClassName = kClassName;
  if (!RegisterClassExW(&type)) {
    return Error{"failed to register the window class: " + system::system_message(GetLastError())};
  }
  return std::nullopt;
}

Result<HWND> create_main_window(const WindowConfig& config, const std::optional<Image>& icon,
                                MainWindowEvents events, HWND owner) {
  auto data = std::make_unique<WindowData>(WindowData{config, std::move(events)});
  std::wstring title = system::to_wide(config.title);
  // Created hidden at the system's default place, so that its monitor, and with it the DPI to
  // size it by, is known before it is sized and shown.
  HWND window = CreateWindowExW(ex_style_of(config), kClassName, title.c_str(), style_of(config),
                                CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, owner,
                                nullptr, GetModuleHandleW(nullptr), data.get());
  if (!window) {
    return Error{"failed to create the window: " + system::system_message(GetLastError())};
  }
  data.release();  // the window owns it now
  if (icon) {
    if (HICON native = make_icon(*icon)) {
      SendMessageW(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(native));
      SendMessageW(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(native));
    }
  }
  // Before it shows, so that its title bar opens in the system's theme.
  follow_system_theme(window);
  if (!config.closable) {
    EnableMenuItem(GetSystemMenu(window, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
  }
  place(window, config);
  if (config.visible) {
    ShowWindow(window, config.maximized ? SW_SHOWMAXIMIZED
                                        : (config.focus ? SW_SHOWNORMAL : SW_SHOWNOACTIVATE));
    if (config.focus) SetForegroundWindow(window);
  }
  return window;
}

}  // namespace keel::win32
