#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "backend/tray_entry.hpp"
#include "keel/error.hpp"

namespace keel::tray {

// The event that tells a page's listeners the user clicked one of its tray icons; its payload
// is {"id": the icon's id, "type": "click", "button": "left" | "middle" | "right",
// "position": {"x", "y"} on the screen}.
inline constexpr std::string_view kTrayEvent = "keel:tray";

nlohmann::json tray_click_payload(std::string_view id, TrayButton button,
                                  PhysicalPosition position);

// Whether a click of `button` on `tray` is its menu's, never reported to the page: a right click
// on an icon that has a menu is, and so is a left click when the icon shows its menu on a left
// click. Every other click is reported; so is one whose menu could not be shown after all.
bool click_opens_menu(const TrayEntry& tray, TrayButton button);

// The refusal of an icon where the desktop has no notification area, `detail` saying how the
// platform told.
Error no_notification_area(std::string_view detail);

// The menu as the notification area shows it: its standard items disabled, as they act on a
// focused window, and this menu has none.
MenuEntry tray_menu(MenuEntry menu);

}  // namespace keel::tray
