/*
 * Stateless rules for tray icons: what a click event carries, which clicks open the menu, how a
 * missing notification area is reported and which menu items are disabled.
 */
#include "tray/tray.hpp"

namespace keel::tray {

namespace {

std::string_view button_name(TrayButton button) {
  switch (button) {
    case TrayButton::left:
      return "left";
    case TrayButton::middle:
      return "middle";
    case TrayButton::right:
      return "right";
  }
  return "left";
}

}  // namespace

nlohmann::json tray_click_payload(std::string_view id, TrayButton button,
                                  PhysicalPosition position) {
  return {{"id", id},
          {"type", "click"},
          {"button", button_name(button)},
          {"position", {{"x", position.x}, {"y", position.y}}}};
}

bool click_opens_menu(const TrayEntry& tray, TrayButton button) {
  // Without a menu even a right click goes to the page, whatever menu_on_left_click says.
  if (!tray.menu) return false;
  return button == TrayButton::right || (button == TrayButton::left && tray.menu_on_left_click);
}

Error no_notification_area(std::string_view detail) {
  return Error{"the desktop has no notification area to show tray icons in: " +
               std::string(detail)};
}

MenuEntry tray_menu(MenuEntry menu) {
  // The recursion below applies this at every depth; other kinds keep the enabled state they came
  // with.
  if (menu.kind == MenuEntry::Kind::action) menu.enabled = false;
  for (auto& item : menu.items)
    item = tray_menu(std::move(item));
  return menu;
}

}  // namespace keel::tray
