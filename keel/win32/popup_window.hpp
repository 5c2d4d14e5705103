#pragma once

#include <windows.h>
#include <wrl/client.h>

#include <functional>
#include <string>

#include "event_subscriptions.hpp"
#include "keel/config.hpp"
#include "webview2_com.hpp"
#include "window/popup.hpp"

namespace keel::win32 {

// The engine's half of a popup, as gtk/popup_window.cpp keeps it on Linux: the page's request,
// the web view given as its answer, the title it follows and the window.close() it may call.

// A page's request for a new window, held open by the engine until `deferral` completes.
struct PopupRequest {
  Microsoft::WRL::ComPtr<ICoreWebView2NewWindowRequestedEventArgs> args;
  Microsoft::WRL::ComPtr<ICoreWebView2Deferral> deferral;

  // Answers it with no window: window.open() gets one that is closed at once, and the engine
  // opens none of its own.
  void refuse();
};

// Takes the requests for new windows of `webview`, shown in a window of `kind`: `open` gets
// each that core's rule allows, held open; the others are refused. No window of the engine's
// own ever opens. The engine's answer when it refuses the handler.
HRESULT take_popup_requests(EventSubscriptions& handlers, ICoreWebView2* webview,
                            window::WindowKind kind, std::function<void(PopupRequest)> open);

// Gives `webview`, which has loaded nothing, to the engine as the answer to `request`: false
// when the engine would not take it, and the request is refused then. The engine loads the
// popup's page in it once the request is completed (complete_popup_request), after the web
// view's handlers are in place.
bool answer_popup_request(PopupRequest& request, ICoreWebView2* webview);
// Lets the engine go on with an answered `request`; `window` is titled with the address until
// its page gives a title.
void complete_popup_request(PopupRequest& request, HWND window);

// The popup's `window` is titled as its page. Refused, it keeps the popup's address.
void follow_title(EventSubscriptions& handlers, ICoreWebView2* webview, HWND window);
// `close` runs when the popup's page calls window.close(). Refused, the page's call does nothing;
// the user closes the window.
void close_when_asked(EventSubscriptions& handlers, ICoreWebView2* webview,
                      std::function<void()> close);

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
