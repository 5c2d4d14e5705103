#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "backend/geometry.hpp"
#include "backend/menu_entry.hpp"
#include "backend/rgba_image.hpp"

namespace keel {

enum class TrayButton { left, middle, right };

// An icon in the desktop's notification area as the desktop shows it: a snapshot that the
// backend shows, and replaces when the page changes the icon.
struct TrayEntry {
  std::string id;  // the page's name for the icon, unique among the run's icons
  std::string tooltip;
  std::string title;
  std::shared_ptr<const RgbaImage> icon;
  // The items the desktop shows for the icon; called each time the desktop asks for them, so
  // that the items follow changes to the menu. Empty when the icon has no menu.
  std::function<std::optional<MenuEntry>()> menu;
  // Whether a left click shows the menu rather than reporting a click.
  bool menu_on_left_click = false;
  // Called on the event loop's thread when the user clicks the icon, with where on the screen.
  // Every click is reported but one that opens the menu (tray::click_opens_menu): a middle
  // click always; a right click when the icon has no menu; a left click unless the icon has a
  // menu and `menu_on_left_click`.
  std::function<void(TrayButton, PhysicalPosition)> clicked;
};

}  // namespace keel
