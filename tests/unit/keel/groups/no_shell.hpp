/*
 * Answers the shell calls with absence: empty lists, `nullopt`, `false` or an error with a short
 * text. A test double derives from it and overrides just the calls its commands need, so a command
 * that reaches another part of the desktop gets a refusal and not made-up data.
 */
#pragma once

#include "backend/shell_ops.hpp"

// A desktop with no windows, web views or decoders, for tests that do not reach it or that
// stand in for one part of it.
class NoShell : public keel::ShellOps {
 public:
  std::vector<std::string> window_labels() const override { return {}; }
  std::optional<keel::WindowState> window_state(std::string_view) const override {
    return std::nullopt;
  }
  // `false` says that no window has the label, not that the window was left as it was.
  bool toggle_maximize(std::string_view) override { return false; }
  std::vector<keel::Monitor> monitors() const override { return {}; }
  std::optional<keel::Monitor> primary_monitor() const override { return std::nullopt; }
  std::optional<keel::PhysicalPosition> cursor_position() const override { return std::nullopt; }
  std::vector<keel::WebviewState> webviews() const override { return {}; }
  // An engaged optional is the failure here; `nullopt` would tell the command that the toggle
  // worked.
  std::optional<keel::Error> toggle_devtools(std::string_view) override {
    return keel::Error{"no web view"};
  }
  keel::Result<keel::RgbaImage> decode_image(std::span<const uint8_t>,
                                             const keel::ImageBounds&) override {
    return keel::Error{"no decoder"};
  }
  std::optional<keel::Error> set_window_menu(std::string_view, const keel::MenuEntry&) override {
    return keel::Error{"no menu bar"};
  }
  std::optional<keel::Error> popup_menu(std::string_view, const keel::MenuEntry&,
                                        std::optional<keel::PhysicalPosition>) override {
    return keel::Error{"no menus"};
  }
  std::optional<keel::Error> show_tray(const keel::TrayEntry&) override {
    return keel::Error{"no notification area"};
  }
  void hide_tray(std::string_view) override {}
};
