#pragma once

#include <windows.h>

#include <string>

namespace keel::win32 {

// Asks in a task dialog over `owner`, titled `product`, whether to reload a page that has not
// responded for a while (pages/hang_watch.hpp): true to reload. Closed unanswered, or not shown
// at all, it keeps waiting: nothing is lost unasked. Enter alone waits.
bool ask_reload_hung_page(HWND owner, const std::string& product);

// Tells the user in a task dialog over `owner`, titled `product`, that the window's web view
// could not be made, with the engine's `reason` (pages/webview_failure.hpp): true to try again,
// false to close the window. Closed unanswered, or not shown at all, it closes the window, which
// would otherwise stay empty.
bool ask_reload_failed_window(HWND owner, const std::string& product, const std::string& reason);

}  // namespace keel::win32
