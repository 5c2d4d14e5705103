#pragma once

#include <webkit2/webkit2.h>

#include <optional>

#include "backend/menu_entry.hpp"
#include "backend/shell_ops.hpp"

namespace keel::gtk {

// Shows the menu's items as a GtkMenuBar above the web view, in place of the one there; the
// window's height changes by the difference, so the web view keeps its size.
void set_menu_bar(WebKitWebView* view, const MenuEntry& menu);
// Pops the menu's items up over the web view: at `at` (physical pixels from its top left
// corner) or at the pointer.
void popup_menu(WebKitWebView* view, const MenuEntry& menu, std::optional<PhysicalPosition> at);

}  // namespace keel::gtk
