#include "popup_window.hpp"

#include <wrl/client.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>

#include "com_callback.hpp"
#include "engine_text.hpp"
#include "system/win32/win32_text.hpp"

namespace keel::win32 {
namespace {

double scale_of(HWND window) {
  UINT dpi = GetDpiForWindow(window);
  return (dpi == 0 ? USER_DEFAULT_SCREEN_DPI : dpi) / double(USER_DEFAULT_SCREEN_DPI);
}

window::LogicalRect logical(const RECT& rect, double scale) {
  auto at = [scale](LONG value) { return static_cast<int32_t>(value / scale); };
  return {at(rect.left), at(rect.top), at(rect.right - rect.left), at(rect.bottom - rect.top)};
}

}  // namespace

void PopupRequest::refuse() {
  // Refused, the engine would open a window of its own: nothing is left to do about that.
  args->put_Handled(TRUE);
  deferral->Complete();
}

HRESULT take_popup_requests(EventSubscriptions& handlers, ICoreWebView2* webview,
                            window::WindowKind kind, std::function<void(PopupRequest)> open) {
  // Links the page wants elsewhere go through the opener (the link interception script) before
  // the engine hears of them. Should the engine not take the answer, its window has neither
  // the bridge nor the app-local origin.
  return handlers.add(
      webview, &ICoreWebView2::add_NewWindowRequested, &ICoreWebView2::remove_NewWindowRequested,
      make_handler<ICoreWebView2NewWindowRequestedEventHandler>(
          [kind, open = std::move(open)](ICoreWebView2*,
                                         ICoreWebView2NewWindowRequestedEventArgs* args) {
            if (!args) return S_OK;
            PopupRequest request{args, nullptr};
            // Without the engine's word, no user asked for it.
            BOOL by_user = FALSE;
            bool asked_by_user = SUCCEEDED(args->get_IsUserInitiated(&by_user)) && by_user;
            if (!window::may_open_popup(kind, asked_by_user) ||
                FAILED(args->GetDeferral(&request.deferral)) || !request.deferral) {
              args->put_Handled(TRUE);
              return S_OK;
            }
            open(std::move(request));
            return S_OK;
          }));
}

bool answer_popup_request(PopupRequest& request, ICoreWebView2* webview) {
  // The engine loads the page in the web view it is given, which must not have loaded anything;
  // its handlers come after, as the engine wants them.
  if (FAILED(request.args->put_NewWindow(webview))) {
    request.refuse();
    return false;
  }
  request.args->put_Handled(TRUE);
  return true;
}

void complete_popup_request(PopupRequest& request, HWND window) {
  EngineText address;
  if (SUCCEEDED(request.args->get_Uri(address.put()))) {
    SetWindowTextW(window, system::to_wide(window::popup_title({}, address.utf8())).c_str());
  }
  request.deferral->Complete();
}

void follow_title(EventSubscriptions& handlers, ICoreWebView2* webview, HWND window) {
  handlers.add(
      webview, &ICoreWebView2::add_DocumentTitleChanged,
      &ICoreWebView2::remove_DocumentTitleChanged,
      make_handler<ICoreWebView2DocumentTitleChangedEventHandler>(
          [window](ICoreWebView2* source, IUnknown*) {
            EngineText title, address;
            if (!source || FAILED(source->get_DocumentTitle(title.put()))) return S_OK;
            source->get_Source(address.put());
            SetWindowTextW(
                window, system::to_wide(window::popup_title(title.utf8(), address.utf8())).c_str());
            return S_OK;
          }));
}

void close_when_asked(EventSubscriptions& handlers, ICoreWebView2* webview,
                      std::function<void()> close) {
  handlers.add(webview, &ICoreWebView2::add_WindowCloseRequested,
               &ICoreWebView2::remove_WindowCloseRequested,
               make_handler<ICoreWebView2WindowCloseRequestedEventHandler>(
                   [close = std::move(close)](ICoreWebView2*, IUnknown*) {
                     close();
                     return S_OK;
                   }));
}

window::PopupFeatures features_of(ICoreWebView2NewWindowRequestedEventArgs* args) {
  window::PopupFeatures asked;
  Microsoft::WRL::ComPtr<ICoreWebView2WindowFeatures> features;
  if (FAILED(args->get_WindowFeatures(&features)) || !features) return asked;
  // The engine's numbers are unsigned; beyond int32 they are nowhere on a desktop anyway.
  auto given = [](UINT32 value) {
    return std::optional<int32_t>(static_cast<int32_t>(std::min<UINT32>(value, INT32_MAX)));
  };
  BOOL has = FALSE;
  UINT32 first = 0, second = 0;
  if (SUCCEEDED(features->get_HasPosition(&has)) && has && SUCCEEDED(features->get_Left(&first)) &&
      SUCCEEDED(features->get_Top(&second))) {
    asked.x = given(first);
    asked.y = given(second);
  }
  if (SUCCEEDED(features->get_HasSize(&has)) && has && SUCCEEDED(features->get_Width(&first)) &&
      SUCCEEDED(features->get_Height(&second))) {
    asked.width = given(first);
    asked.height = given(second);
  }
  return asked;
}

WindowConfig popup_definition(const WindowConfig& defined, HWND opener, std::string label,
                              const window::PopupFeatures& asked) {
  double scale = scale_of(opener);
  RECT at_opener{};
  GetWindowRect(opener, &at_opener);
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoW(MonitorFromWindow(opener, MONITOR_DEFAULTTONEAREST), &monitor);
  auto placed =
      window::popup_geometry(asked, logical(at_opener, scale), logical(monitor.rcWork, scale));
  WindowConfig popup;
  popup.label = std::move(label);
  popup.x = placed.x;
  popup.y = placed.y;
  popup.width = placed.width;
  popup.height = placed.height;
  popup.devtools = defined.devtools;
  popup.javascript_disabled = defined.javascript_disabled;
  return popup;
}

}  // namespace keel::win32
