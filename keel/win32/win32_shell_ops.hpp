#pragma once

#include <windows.h>

#include <map>
#include <string>

#include "backend/shell_ops.hpp"

namespace keel::win32 {

// Windows and monitors as the built-in command groups see them.
class Win32ShellOps final : public ShellOps {
 public:
  explicit Win32ShellOps(const std::map<std::string, HWND, std::less<>>& windows)
      : windows_(windows) {}

  std::vector<std::string> window_labels() const override;
  std::optional<WindowState> window_state(std::string_view label) const override;
  bool toggle_maximize(std::string_view label) override;
  std::vector<Monitor> monitors() const override;
  std::optional<Monitor> primary_monitor() const override;
  std::optional<PhysicalPosition> cursor_position() const override;
  std::vector<WebviewState> webviews() const override;
  std::optional<Error> toggle_devtools(std::string_view label) override;
  Result<RgbaImage> decode_image(std::span<const uint8_t> encoded,
                                 const ImageBounds& bounds) override;
  std::optional<Error> set_window_menu(std::string_view label, const MenuEntry& menu) override;
  std::optional<Error> popup_menu(std::string_view label, const MenuEntry& menu,
                                  std::optional<PhysicalPosition> at) override;
  std::optional<Error> show_tray(const TrayEntry& tray) override;
  void hide_tray(std::string_view id) override;

 private:
  HWND find(std::string_view label) const;
  const std::map<std::string, HWND, std::less<>>& windows_;
};

// The engine's developer tools are not opened from the shell on this platform yet.
inline constexpr const char* kNoDevtools = "the developer tools are not built on this platform yet";

}  // namespace keel::win32
