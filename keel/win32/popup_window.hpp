#pragma once

#include <windows.h>

#include <string>

#include "keel/config.hpp"
#include "webview2_com.hpp"
#include "window/popup.hpp"

namespace keel::win32 {

// The features a page gave window.open(), as the engine tells them; none it does not tell.
window::PopupFeatures features_of(ICoreWebView2NewWindowRequestedEventArgs* args);

// The definition of the window for a popup that a page in `opener` (made from `defined`) asked
// for: placed and sized by core's rule on the opener's monitor, in logical pixels, with the
// opener's script and developer tools settings. Its page is the engine's to load; the address
// it has is only what its requests to the app-local host are judged by (that of a page that
// recorded no origin of its own).
WindowConfig popup_definition(const WindowConfig& defined, HWND opener, std::string label,
                              const window::PopupFeatures& asked);

}  // namespace keel::win32
