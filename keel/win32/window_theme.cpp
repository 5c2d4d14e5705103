#include "window_theme.hpp"

#include <dwmapi.h>

#include <string_view>

namespace keel::win32 {
namespace {

// Named in the SDK of Windows 10 20H1 and later; older headers lack it.
constexpr DWORD kUseImmersiveDarkMode = 20;

}  // namespace

Theme system_theme() {
  DWORD light = 1;
  DWORD size = sizeof light;
  // Unset, as before Windows 10 1809, programs are light.
  LSTATUS read = RegGetValueW(HKEY_CURRENT_USER,
                              L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
                              L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &light, &size);
  return read == ERROR_SUCCESS && light == 0 ? Theme::dark : Theme::light;
}

void follow_system_theme(HWND window) {
  BOOL dark = system_theme() == Theme::dark;
  // Refused by a system without dark title bars: the light one stays.
  DwmSetWindowAttribute(window, kUseImmersiveDarkMode, &dark, sizeof dark);
}

bool theme_changed(LPARAM lparam) {
  const auto* area = reinterpret_cast<const wchar_t*>(lparam);
  return area && std::wstring_view(area) == L"ImmersiveColorSet";
}

}  // namespace keel::win32
