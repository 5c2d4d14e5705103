/*
 * Answers questions about the program's windows, the monitors, the cursor and the web views, and
 * carries out the shell's operations on them. A call with a window's label first looks it up in
 * maps that are kept elsewhere and shared by reference; an unknown label comes back as an empty
 * optional, false or an error. Window and monitor state is read from Windows at each call and not
 * cached. Menus and tray icons are handed to their own members, and image bytes to the WIC
 * decoder.
 */
#include "win32_shell_ops.hpp"

#include <shellscalingapi.h>

#include "backend/webview_errors.hpp"
#include "system/win32/win32_text.hpp"
#include "wic_decoder.hpp"
#include "window_actions.hpp"
#include "window_theme.hpp"

namespace keel::win32 {
namespace {

// The DPI of a monitor at 100%, which is 96: a DPI of 144 gives a scale factor of 1.5. It is a
// double so that the divisions keep their fraction.
constexpr double kBaseDpi = USER_DEFAULT_SCREEN_DPI;

PhysicalPosition position_of(const RECT& rect) {
  return {rect.left, rect.top};
}

// The right and bottom edges lie just outside the rectangle, so the difference is the size: left
// -1920 and right 0 give a width of 1920. An inverted rectangle gives 0, where a bare cast would
// wrap to a huge number.
PhysicalSize size_of(const RECT& rect) {
  return {static_cast<uint32_t>(rect.right > rect.left ? rect.right - rect.left : 0),
          static_cast<uint32_t>(rect.bottom > rect.top ? rect.bottom - rect.top : 0)};
}

// Empty for a null handle, or for a monitor Windows can no longer describe, such as one just
// unplugged.
std::optional<Monitor> describe(HMONITOR handle) {
  MONITORINFOEXW info{};
  // The size tells GetMonitorInfoW that this is the longer structure, the one with the device
  // name.
  info.cbSize = sizeof info;
  if (!handle || !GetMonitorInfoW(handle, &info)) return std::nullopt;
  Monitor monitor;
  monitor.name = system::to_utf8(info.szDevice);
  monitor.position = position_of(info.rcMonitor);
  monitor.size = size_of(info.rcMonitor);
  monitor.work_position = position_of(info.rcWork);
  monitor.work_size = size_of(info.rcWork);
  UINT dpi_x = 0, dpi_y = 0;
  // Without a usable DPI the monitor is still reported, with the scale factor it was constructed
  // with.
  if (SUCCEEDED(GetDpiForMonitor(handle, MDT_EFFECTIVE_DPI, &dpi_x, &dpi_y)) && dpi_x != 0) {
    monitor.scale_factor = dpi_x / kBaseDpi;
  }
  return monitor;
}

// Called once for each monitor; `list` is the address of the vector in monitors(). One that cannot
// be described is left out, and TRUE keeps the enumeration going.
BOOL CALLBACK add_monitor(HMONITOR handle, HDC, LPRECT, LPARAM list) {
  if (auto monitor = describe(handle))
    reinterpret_cast<std::vector<Monitor>*>(list)->push_back(*monitor);
  return TRUE;
}

}  // namespace

HWND Win32ShellOps::find(std::string_view label) const {
  return find_labelled(windows_, label);
}

std::vector<std::string> Win32ShellOps::window_labels() const {
  return labels_of(windows_);
}

std::optional<WindowState> Win32ShellOps::window_state(std::string_view label) const {
  HWND window = find(label);
  if (!window) return std::nullopt;
  WindowState state;
  // One more character for the terminator, which the second resize drops again: a title of 4
  // letters gets a buffer of 5, GetWindowTextW returns 4, and 4 remain.
  std::wstring title(static_cast<size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  title.resize(
      static_cast<size_t>(GetWindowTextW(window, title.data(), static_cast<int>(title.size()))));
  state.title = system::to_utf8(title);
  state.scale_factor = GetDpiForWindow(window) / kBaseDpi;
  RECT client{}, frame{};
  GetClientRect(window, &client);
  // The client rectangle starts at 0, 0 in its own coordinates, so its place on the screen has to
  // be asked for separately.
  POINT origin{0, 0};
  ClientToScreen(window, &origin);
  state.inner_position = {origin.x, origin.y};
  state.inner_size = size_of(client);
  GetWindowRect(window, &frame);
  state.outer_position = position_of(frame);
  state.outer_size = size_of(frame);
  auto style = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE));
  auto ex_style = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_EXSTYLE));
  state.fullscreen = is_fullscreen(window);
  state.minimized = IsIconic(window);
  state.maximized = IsZoomed(window);
  state.focused = GetForegroundWindow() == window;
  // The theme its title bar follows (main_window.cpp): the system's.
  state.theme = system_theme();
  // WS_CAPTION is two bits, one of them WS_BORDER, so both must be set: a border alone is no title
  // bar. Fullscreen takes off this style and the four button and frame styles tested next, so they
  // read false until it ends.
  state.decorated = (style & WS_CAPTION) == WS_CAPTION;
  state.resizable = style & WS_THICKFRAME;
  state.maximizable = style & WS_MAXIMIZEBOX;
  state.minimizable = style & WS_MINIMIZEBOX;
  state.closable = style & WS_SYSMENU;
  state.visible = IsWindowVisible(window);
  state.enabled = IsWindowEnabled(window);
  state.always_on_top = ex_style & WS_EX_TOPMOST;
  // The nearest monitor, so that a window moved off every screen still has one.
  state.monitor = describe(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST));
  return state;
}

// True means that the window was found; ShowWindow's own result tells only whether it was visible
// before.
bool Win32ShellOps::toggle_maximize(std::string_view label) {
  HWND window = find(label);
  if (!window) return false;
  ShowWindow(window, IsZoomed(window) ? SW_RESTORE : SW_MAXIMIZE);
  return true;
}

std::vector<Monitor> Win32ShellOps::monitors() const {
  std::vector<Monitor> all;
  // The callbacks run before this returns, so the address of a local vector is good for them.
  EnumDisplayMonitors(nullptr, nullptr, add_monitor, reinterpret_cast<LPARAM>(&all));
  return all;
}

std::optional<Monitor> Win32ShellOps::primary_monitor() const {
  // The primary monitor has its top left corner at 0, 0 of the virtual screen.
  return describe(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY));
}

std::optional<PhysicalPosition> Win32ShellOps::cursor_position() const {
  POINT at{};
  if (!GetCursorPos(&at)) return std::nullopt;
  return PhysicalPosition{at.x, at.y};
}

std::vector<WebviewState> Win32ShellOps::webviews() const {
  // Each window's one web view fills its client area.
  std::vector<WebviewState> all;
  for (const auto& [label, window] : windows_) {
    RECT client{};
    GetClientRect(window, &client);
    // The label stands for both the web view and its window. The list is made from the windows, so
    // one whose web view is not there yet is included.
    all.push_back({label, label, {0, 0}, size_of(client)});
  }
  return all;
}

std::optional<Error> Win32ShellOps::toggle_devtools(std::string_view label) {
  // Looked up among the web views: a window that has none yet gets the error too.
  auto found = webviews_.find(label);
  if (found == webviews_.end()) return no_such_webview(label);
  return found->second->open_devtools();
}

Result<RgbaImage> Win32ShellOps::decode_image(std::span<const uint8_t> encoded,
                                              const ImageBounds& bounds) {
  return decode_with_wic(encoded, bounds);
}

std::optional<Error> Win32ShellOps::set_window_menu(std::string_view label, const MenuEntry& menu) {
  HWND window = find(label);
  if (!window) return no_such_window(label);
  menus_.set_bar(window, menu);
  return std::nullopt;
}

std::optional<Error> Win32ShellOps::popup_menu(std::string_view label, const MenuEntry& menu,
                                               std::optional<PhysicalPosition> at) {
  HWND window = find(label);
  if (!window) return no_such_window(label);
  menus_.popup(window, menu, at);
  return std::nullopt;
}

std::optional<Error> Win32ShellOps::show_tray(const TrayEntry& tray) {
  return tray_icons_.show(tray);
}

void Win32ShellOps::hide_tray(std::string_view id) {
  tray_icons_.hide(id);
}

}  // namespace keel::win32
