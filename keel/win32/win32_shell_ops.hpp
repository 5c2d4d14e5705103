#pragma once

#include <windows.h>

#include <memory>

#include "backend/labelled.hpp"
#include "backend/shell_ops.hpp"
#include "webview_host.hpp"

namespace keel::win32 {

// Windows and monitors as the built-in command groups see them.
class Win32ShellOps final : public ShellOps {
 public:
  // Each window has one web view, under the window's label.
  Win32ShellOps(const Labelled<HWND>& windows,
                const Labelled<std::shared_ptr<WebviewHost>>& webviews)
      : windows_(windows), webviews_(webviews) {}

  std::vector<std::string> window_labels() const override;
  std::optional<WindowState> window_state(std::string_view label) const override;
  bool toggle_maximize(std::string_view label) override;
  std::vector<Monitor> monitors() const override;
  std::optional<Monitor> primary_monitor() const override;
  std::optional<PhysicalPosition> cursor_position() const override;
  std::vector<WebviewState> webviews() const override;
  std::optional<Error> toggle_devtools(std::string_view label) override;

 private:
  HWND find(std::string_view label) const;
  const Labelled<HWND>& windows_;
  const Labelled<std::shared_ptr<WebviewHost>>& webviews_;
};

}  // namespace keel::win32
