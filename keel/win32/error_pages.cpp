#include "error_pages.hpp"

#include <algorithm>
#include <utility>

#include "com_callback.hpp"
#include "engine_text.hpp"
#include "load_failures.hpp"
#include "page_questions.hpp"
#include "pages/failed_navigation.hpp"
#include "system/win32/win32_text.hpp"

namespace keel::win32 {

using Microsoft::WRL::ComPtr;

ErrorPages::ErrorPages(const Context& context, HWND window, const LoopCalls& loop,
                       WindowPrompts& prompts, AppHost& app_host, std::wstring fallback_address)
    : context_(context),
      window_(window),
      loop_(loop),
      prompts_(prompts),
      app_host_(app_host),
      fallback_address_(std::move(fallback_address)) {}

HRESULT ErrorPages::watch(const ComPtr<ICoreWebView2>& webview) {
  webview_ = webview;
  page_shown_ = false;
  committed_navigation_.reset();
  HRESULT result = handlers_.add(
      webview_.Get(), &ICoreWebView2::add_ContentLoading, &ICoreWebView2::remove_ContentLoading,
      make_handler<ICoreWebView2ContentLoadingEventHandler>(
          [this](ICoreWebView2*, ICoreWebView2ContentLoadingEventArgs* args) {
            if (args) content_loading(args);
            return S_OK;
          }));
  if (FAILED(result)) return result;
  return handlers_.add(webview_.Get(), &ICoreWebView2::add_NavigationCompleted,
                       &ICoreWebView2::remove_NavigationCompleted,
                       make_handler<ICoreWebView2NavigationCompletedEventHandler>(
                           [this](ICoreWebView2*, ICoreWebView2NavigationCompletedEventArgs* args) {
                             if (args) navigation_completed(args);
                             return S_OK;
                           }));
}

void ErrorPages::detach() {
  handlers_.remove_all();
  webview_.Reset();
}

void ErrorPages::committed() {
  recovery_.committed();
  hangs_.page_replaced();
}

void ErrorPages::content_loading(ICoreWebView2ContentLoadingEventArgs* args) {
  page_shown_ = true;
  UINT64 id = 0;
  // Without its number, the navigation cannot be matched: none is taken to have committed.
  if (SUCCEEDED(args->get_NavigationId(&id))) {
    committed_navigation_ = id;
  } else {
    committed_navigation_.reset();
  }
}

void ErrorPages::navigation_completed(ICoreWebView2NavigationCompletedEventArgs* args) {
  BOOL success = TRUE;
  if (FAILED(args->get_IsSuccess(&success)) || success) return;
  // An answer the server gave, whatever its status, is its own page to show.
  ComPtr<ICoreWebView2NavigationCompletedEventArgs2> answered;
  int http_status = 0;
  if (SUCCEEDED(ComPtr<ICoreWebView2NavigationCompletedEventArgs>(args).As(&answered)) &&
      SUCCEEDED(answered->get_HttpStatusCode(&http_status)) && http_status != 0) {
    return;
  }
  COREWEBVIEW2_WEB_ERROR_STATUS status = COREWEBVIEW2_WEB_ERROR_STATUS_UNKNOWN;
  if (FAILED(args->get_WebErrorStatus(&status))) status = COREWEBVIEW2_WEB_ERROR_STATUS_UNKNOWN;
  UINT64 id = 0;
  bool committed = SUCCEEDED(args->get_NavigationId(&id)) && committed_navigation_ == id;
  if (!pages::error_page_stands_in(navigation_end_of(status), committed, page_shown_)) return;
  if (auto failure = load_failure_of(status)) show(*failure, shown_address());
}

void ErrorPages::render_process_exited() {
  hangs_.page_replaced();
  switch (recovery_.crashed()) {
    case pages::CrashRecovery::Response::reload:
      // Refused, the page stays dead: keel's page stands in, as for a crash loop.
      if (webview_ && SUCCEEDED(webview_->Reload())) return;
      [[fallthrough]];
    case pages::CrashRecovery::Response::show_error_page:
      show(pages::LoadFailure::crashed, shown_address());
      break;
  }
}

void ErrorPages::render_process_unresponsive() {
  // Not from inside the engine's own event, and after any dialog the window already shows: the
  // question is a dialog with a loop of its own.
  if (hangs_.unresponsive() == pages::HangWatch::Response::ask) {
    prompts_.show(while_alive(&ErrorPages::ask_about_hang));
  }
}

void ErrorPages::ask_about_hang() {
  std::weak_ptr<ErrorPages*> alive = alive_;
  bool reload = ask_reload_hung_page(window_, context_.product_name());
  // The window may have closed while the user was asked.
  if (alive.expired()) return;
  hangs_.answered();
  // Refused, the page stays as it is, and is asked about again while it still hangs.
  if (reload && webview_) webview_->Reload();
}

void ErrorPages::show(pages::LoadFailure failure, std::wstring address) {
  if (!webview_) return;
  std::string html = pages::error_page_html(context_, failure, system::to_utf8(address));
  // At the address that failed, so that the page's own button loads it again and it is judged
  // as the page it stands in for. The engine asks for it without its fragment.
  address.erase(std::min(address.find(L'#'), address.size()));
  // Refused, the engine's own page stays, from which the user can reload.
  if (FAILED(app_host_.stand_in(address, std::move(html))) ||
      FAILED(webview_->Navigate(address.c_str()))) {
    return;
  }
  recovery_.error_page_requested(failure);
  if (recovery_.waits_for_network() && !network_) {
    network_.emplace(loop_, while_alive(&ErrorPages::network_changed));
    // Without the system's word, the page's own button is the way back.
    if (!network_->start()) network_.reset();
  }
}

void ErrorPages::network_changed() {
  // Refused, the page stays until the next change or the user's own try.
  if (webview_ && recovery_.reloads_when_network_returns()) webview_->Reload();
}

std::wstring ErrorPages::shown_address() const {
  EngineText source;
  if (webview_ && SUCCEEDED(webview_->get_Source(source.put())) && !source.wide().empty()) {
    return std::wstring(source.wide());
  }
  return fallback_address_;
}

std::function<void()> ErrorPages::while_alive(void (ErrorPages::*call)()) {
  return [alive = std::weak_ptr<ErrorPages*>(alive_), call] {
    if (auto self = alive.lock()) ((**self).*call)();
  };
}

}  // namespace keel::win32
