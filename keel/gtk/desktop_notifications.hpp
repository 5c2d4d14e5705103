#pragma once

#include <webkit2/webkit2.h>

#include <string>

namespace keel::gtk {

// Shows the notifications of `view`'s pages on the desktop, with the program's icon `icon_name`,
// through the program's instance on the session bus: activating one brings the program forward
// as launching it again does. Without a session bus none can be shown.
void show_notifications_on_desktop(WebKitWebView* view, const std::string& icon_name);

}  // namespace keel::gtk
