/*
 * Answers shell calls about windows, web views, monitors, menus and tray icons, several of them
 * addressed by a label. The labelled web views come from a collection that belongs to the caller,
 * while the tray icons are a member of this object and go with it.
 */
#pragma once

#include <webkit2/webkit2.h>

#include "backend/labelled.hpp"
#include "backend/shell_ops.hpp"
#include "status_notifier.hpp"

namespace keel::gtk {

// The built-in groups' view of GTK windows and WebKitGTK web views. Each window hosts one web
// view, labelled like its window.
class GtkShellOps final : public ShellOps {
 public:
  using Webviews = Labelled<WebKitWebView*>;

  explicit GtkShellOps(const Webviews& webviews) : webviews_(webviews) {}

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
  WebKitWebView* find(std::string_view label) const;

  // Held by reference: the collection given to the constructor must outlive this object, and web
  // views added to it or removed from it later are seen here without a further call.
  const Webviews& webviews_;
  StatusNotifierItems tray_icons_;
};

}  // namespace keel::gtk
