#pragma once

#include <string_view>

#include <nlohmann/json.hpp>

#include "backend/tray_entry.hpp"

namespace keel::tray {

// The event that tells a page's listeners the user clicked one of its tray icons; its payload
// is {"id": the icon's id, "type": "click", "button": "left" | "middle" | "right",
// "position": {"x", "y"} on the screen}.
inline constexpr std::string_view kTrayEvent = "keel:tray";

nlohmann::json tray_click_payload(std::string_view id, TrayButton button,
                                  PhysicalPosition position);

// The menu as the notification area shows it: its standard items disabled, as they act on a
// focused window, and this menu has none.
MenuEntry tray_menu(MenuEntry menu);

}  // namespace keel::tray
