#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "backend/geometry.hpp"
#include "backend/menu_entry.hpp"
#include "backend/rgba_image.hpp"
#include "backend/tray_entry.hpp"
#include "keel/config.hpp"
#include "keel/error.hpp"

namespace keel {

struct Monitor {
  std::optional<std::string> name;
  PhysicalPosition position;
  PhysicalSize size;
  double scale_factor = 1;
  // The part not taken by panels and docks.
  PhysicalPosition work_position;
  PhysicalSize work_size;
};

struct WindowState {
  std::string title;
  double scale_factor = 1;
  // Inner: the content area; outer: the whole window with the desktop's frame.
  PhysicalPosition inner_position, outer_position;
  PhysicalSize inner_size, outer_size;
  bool fullscreen = false, minimized = false, maximized = false, focused = false;
  bool decorated = true, resizable = true, maximizable = true, minimizable = true;
  bool closable = true, visible = true, enabled = true, always_on_top = false;
  Theme theme = Theme::light;
  std::optional<Monitor> monitor;  // the one that holds most of the window
};

struct WebviewState {
  std::string label;
  std::string window_label;
  PhysicalPosition position;  // relative to the window's content area
  PhysicalSize size;
};

// What the built-in groups ask of the desktop. Called on the thread that runs the event loop.
class ShellOps {
 public:
  virtual ~ShellOps() = default;

  virtual std::vector<std::string> window_labels() const = 0;
  // Nothing when no window has the label.
  virtual std::optional<WindowState> window_state(std::string_view label) const = 0;
  // Answers false when no window has the label.
  virtual bool toggle_maximize(std::string_view label) = 0;

  virtual std::vector<Monitor> monitors() const = 0;
  virtual std::optional<Monitor> primary_monitor() const = 0;
  virtual std::optional<PhysicalPosition> cursor_position() const = 0;

  virtual std::vector<WebviewState> webviews() const = 0;

  // What a desktop may lack. Each answers by default with the error `unsupported`, so that a
  // backend writes nothing for what its platform does not offer.

  // Opens the web view's inspector, or closes it when open; an error when the web view does
  // not exist or has its developer tools switched off.
  virtual std::optional<Error> toggle_devtools(std::string_view label);

  // Decodes an image file's bytes (PNG, JPEG, ICO, ... as far as the platform reads them). An
  // image beyond `bounds` is refused before its pixels are decoded.
  virtual Result<RgbaImage> decode_image(std::span<const uint8_t> encoded,
                                         const ImageBounds& bounds);

  // Shows the items of `menu` as the window's menu bar, above its web view, in place of the
  // bar it had; the web view keeps its size and the window grows or shrinks around it. An
  // error when no window has the label or the desktop offers no menu bars.
  virtual std::optional<Error> set_window_menu(std::string_view label, const MenuEntry& menu);
  // Pops the items of `menu` up over the window's web view: at `at`, relative to the web view's
  // top left corner, or at the pointer. An error when no window has the label or the desktop
  // offers no menus.
  virtual std::optional<Error> popup_menu(std::string_view label, const MenuEntry& menu,
                                          std::optional<PhysicalPosition> at);

  // Shows `tray` in the desktop's notification area, in place of the icon shown under its id
  // if any. An error, showing nothing, when the desktop has no notification area to show it in.
  virtual std::optional<Error> show_tray(const TrayEntry& tray);
  // Takes the icon with that id out of the notification area, if it is there; by default there
  // is none, as none was shown.
  virtual void hide_tray(std::string_view id);
};

}  // namespace keel
