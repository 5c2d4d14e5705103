#include "popup_window.hpp"

#include <wrl/client.h>

#include <algorithm>
#include <cstdint>
#include <optional>

namespace keel::win32 {
namespace {

double scale_of(HWND window) {
  UINT dpi = GetDpiForWindow(window);
  return (dpi == 0 ? USER_DEFAULT_SCREEN_DPI : dpi) / double(USER_DEFAULT_SCREEN_DPI);
}

window::LogicalRect logical(const RECT& rect, double scale) {
  auto at = [scale](LONG value) { return static_cast<int32_t>(value / scale); };
  return {at(rect.left), at(rect.top), at(rect.right - rect.left), at(rect.bottom - rect.top)};
}

}  // namespace

window::PopupFeatures features_of(ICoreWebView2NewWindowRequestedEventArgs* args) {
  window::PopupFeatures asked;
  Microsoft::WRL::ComPtr<ICoreWebView2WindowFeatures> features;
  if (FAILED(args->get_WindowFeatures(&features)) || !features) return asked;
  // The engine's numbers are unsigned; beyond int32 they are nowhere on a desktop anyway.
  auto given = [](UINT32 value) {
    return std::optional<int32_t>(static_cast<int32_t>(std::min<UINT32>(value, INT32_MAX)));
  };
  BOOL has = FALSE;
  UINT32 first = 0, second = 0;
  if (SUCCEEDED(features->get_HasPosition(&has)) && has && SUCCEEDED(features->get_Left(&first)) &&
      SUCCEEDED(features->get_Top(&second))) {
    asked.x = given(first);
    asked.y = given(second);
  }
  if (SUCCEEDED(features->get_HasSize(&has)) && has && SUCCEEDED(features->get_Width(&first)) &&
      SUCCEEDED(features->get_Height(&second))) {
    asked.width = given(first);
    asked.height = given(second);
  }
  return asked;
}

WindowConfig popup_definition(const WindowConfig& defined, HWND opener, std::string label,
                              const window::PopupFeatures& asked) {
  double scale = scale_of(opener);
  RECT at_opener{};
  GetWindowRect(opener, &at_opener);
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoW(MonitorFromWindow(opener, MONITOR_DEFAULTTONEAREST), &monitor);
  auto placed =
      window::popup_geometry(asked, logical(at_opener, scale), logical(monitor.rcWork, scale));
  WindowConfig popup;
  popup.label = std::move(label);
  popup.x = placed.x;
  popup.y = placed.y;
  popup.width = placed.width;
  popup.height = placed.height;
  popup.devtools = defined.devtools;
  popup.javascript_disabled = defined.javascript_disabled;
  return popup;
}

}  // namespace keel::win32
