#pragma once

#include "webview2_com.hpp"

namespace keel::win32 {

// Removes from the engine's context menu, and from its submenus, what keel's rule leaves out
// (window/context_menu.hpp).
void trim_context_menu(ICoreWebView2ContextMenuItemCollection* items);

}  // namespace keel::win32
