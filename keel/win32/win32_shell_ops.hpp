/*
 * Declares the Windows side of ShellOps. It works on the backend's own maps of windows and web
 * views, held by reference, so windows that open or close show up in the next call without any
 * notice to this class. Its own state is the menus and the tray icons, and the menus share the
 * same window map.
 */
#pragma once

#include <windows.h>

#include <memory>

#include "backend/labelled.hpp"
#include "backend/shell_ops.hpp"
#include "loop_calls.hpp"
#include "tray_icons.hpp"
#include "webview_host.hpp"
#include "window_menus.hpp"

namespace keel::win32 {

// Windows and monitors as the built-in command groups see them.
class Win32ShellOps final : public ShellOps {
 public:
  // Each window has one web view, under the window's label. All three outlive it.
  Win32ShellOps(const Labelled<HWND>& windows,
                const Labelled<std::shared_ptr<WebviewHost>>& webviews, const LoopCalls& loop)
      : windows_(windows), webviews_(webviews), menus_(windows, loop) {}

  std::vector<std::string> window_labels() const override;
  // Empty for an unknown label, not a state with default values.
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
  // Null when no window has the label; callers test for that before they use the handle.
  HWND find(std::string_view label) const;
  // Only read here: entries are added and erased by the owner, so a handle should be looked up
  // anew for each call and not kept.
  const Labelled<HWND>& windows_;
  const Labelled<std::shared_ptr<WebviewHost>>& webviews_;
  WindowMenus menus_;
  // Addressed by the tray's own id, not by a window label.
  TrayIcons tray_icons_;
};

}  // namespace keel::win32
