#include "webview_host.hpp"

#include "assets/window_url.hpp"
#include "bridge/caller_origin.hpp"
#include "bridge/web_message.hpp"
#include "com_callback.hpp"
#include "engine_text.hpp"
#include "keel/url.hpp"
#include "pages/error_page.hpp"
#include "system/win32/win32_text.hpp"

namespace keel::win32 {
namespace {

using Microsoft::WRL::ComPtr;

void check(HRESULT result, const char* what) {
  if (FAILED(result)) {
    fail_setup(std::string(what) + ": " + system::system_message(result));
  }
}

}  // namespace

WebviewHost::~WebviewHost() {
  if (controller_) controller_->Close();
}

void WebviewHost::create(ICoreWebView2Environment* environment) {
  environment_ = environment;
  auto created = make_handler<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler>(
      [this](HRESULT result, ICoreWebView2Controller* controller) {
        check(result, "the WebView2 runtime could not create the web view");
        if (!controller) check(E_POINTER, "the WebView2 runtime created no web view");
        attach(controller);
        return S_OK;
      });
  check(environment->CreateCoreWebView2Controller(window_, created.Get()),
        "the WebView2 runtime could not create the web view");
}

void WebviewHost::attach(ICoreWebView2Controller* controller) {
  controller_ = controller;
  check(controller_->get_CoreWebView2(&webview_), "the web view has no content");
  apply_settings();
  add_bridge();
  frames_.watch(webview_);
  check(app_host_.attach(environment_.Get(), webview_),
        "the web view refused to serve the app's files");
  refuse_new_windows();
  recover_from_crashes();
  follow_documents();
  fit();
  controller_->put_IsVisible(TRUE);
  if (GetFocus() == window_) focus();
}

void WebviewHost::fit() {
  if (!controller_) return;
  RECT client{};
  GetClientRect(window_, &client);
  controller_->put_Bounds(client);
}

void WebviewHost::focus() {
  if (controller_) controller_->MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC);
}

void WebviewHost::apply_settings() {
  ComPtr<ICoreWebView2Settings> settings;
  check(webview_->get_Settings(&settings), "the web view has no settings");
  settings->put_IsScriptEnabled(!config_.javascript_disabled);
  settings->put_IsWebMessageEnabled(TRUE);
  settings->put_AreDevToolsEnabled(config_.devtools.value_or(false));
  settings->put_AreDefaultContextMenusEnabled(TRUE);
}

void WebviewHost::add_bridge() {
  std::wstring script =
      system::to_wide(bridge::document_script(app_.bridge().run_key(), app_.page_scripts()));
  // The window's address is loaded once the engine holds the script, so that its first
  // document has the bridge too.
  auto added = make_handler<ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler>(
      [this](HRESULT result, LPCWSTR) {
        check(result, "the web view refused the command bridge");
        check(webview_->Navigate(system::to_wide(assets::window_address(config_.url)).c_str()),
              "the web view could not load the window's address");
        return S_OK;
      });
  check(webview_->AddScriptToExecuteOnDocumentCreated(script.c_str(), added.Get()),
        "the web view refused the command bridge");
  auto received = make_handler<ICoreWebView2WebMessageReceivedEventHandler>(
      [this](ICoreWebView2*, ICoreWebView2WebMessageReceivedEventArgs* args) {
        on_call(args, std::nullopt);
        return S_OK;
      });
  EventRegistrationToken token;
  check(webview_->add_WebMessageReceived(received.Get(), &token),
        "the web view refused the command bridge");
}

void WebviewHost::on_call(ICoreWebView2WebMessageReceivedEventArgs* args,
                          std::optional<uint64_t> frame) {
  LPWSTR source = nullptr, json = nullptr;
  // Without the engine's word for the sending document, the sender is nobody's: remote.
  if (FAILED(args->get_Source(&source))) source = nullptr;
  if (FAILED(args->get_WebMessageAsJson(&json))) json = nullptr;
  auto sender = bridge::sender_of(take(source), config_.label, kTopDocument);
  if (frame) {
    auto document = frames_.caller_document(*frame, sender.frame_origin);
    if (!document) return;  // its document has gone
    sender.frame_id = *document;
  }
  uint64_t document = sender.frame_id;
  auto call = bridge::read_web_message(take(json), std::move(sender));
  std::string origin = call.request.sender.frame_origin;
  uint64_t id = call.id.value_or(0);
  app_.bridge().handle(std::move(call.request), [this, document, origin, id](Response response) {
    reply(document, origin, id, response);
  });
}

void WebviewHost::reply(uint64_t document, const std::string& origin, uint64_t id,
                        const Response& response) {
  post(document, origin, bridge::reply_message(id, response));
}

bool WebviewHost::deliver(const bridge::Caller& listener, uint64_t callback_id,
                          const nlohmann::json& payload) {
  // No document of an opaque origin runs an event, not even the listener's own.
  if (bridge::is_opaque_origin(listener.origin)) return false;
  return post(listener.frame, listener.origin,
              bridge::event_message(callback_id, listener.origin, payload));
}

bool WebviewHost::post(uint64_t document, const std::string& origin, const std::string& message) {
  std::wstring text = system::to_wide(message);
  if (document == kTopDocument) {
    // Only to a document of the caller's origin: the one that called may have been replaced.
    LPWSTR source = nullptr;
    if (!webview_ || FAILED(webview_->get_Source(&source))) return false;
    auto shown = Url::parse(take(source));
    if (!shown || !bridge::same_caller_origin(shown->origin(), origin)) return false;
    return SUCCEEDED(webview_->PostWebMessageAsJson(text.c_str()));
  }
  return frames_.post(document, text);
}

void WebviewHost::refuse_new_windows() {
  // No window of the engine's own ever opens. Links the page wants elsewhere go through the
  // opener (the link interception script); a script's window.open is refused.
  auto requested = make_handler<ICoreWebView2NewWindowRequestedEventHandler>(
      [](ICoreWebView2*, ICoreWebView2NewWindowRequestedEventArgs* args) {
        args->put_Handled(TRUE);
        return S_OK;
      });
  EventRegistrationToken token;
  check(webview_->add_NewWindowRequested(requested.Get(), &token),
        "the web view cannot be kept from opening windows");
}

void WebviewHost::recover_from_crashes() {
  auto failed = make_handler<ICoreWebView2ProcessFailedEventHandler>(
      [this](ICoreWebView2*, ICoreWebView2ProcessFailedEventArgs* args) {
        COREWEBVIEW2_PROCESS_FAILED_KIND kind{};
        if (SUCCEEDED(args->get_ProcessFailedKind(&kind))) crashed(kind);
        return S_OK;
      });
  EventRegistrationToken token;
  check(webview_->add_ProcessFailed(failed.Get(), &token), "the web view cannot watch its engine");
}

void WebviewHost::crashed(COREWEBVIEW2_PROCESS_FAILED_KIND kind) {
  // Only the page's own process ending leaves a web view that can show a page again; other
  // processes the engine restarts itself.
  if (kind != COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED &&
      kind != COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_UNRESPONSIVE) {
    return;
  }
  switch (recovery_.crashed()) {
    case pages::CrashRecovery::Response::reload:
      webview_->Reload();
      break;
    case pages::CrashRecovery::Response::show_error_page: {
      LPWSTR source = nullptr;
      if (FAILED(webview_->get_Source(&source)) || !source) return;
      // The engine asks for the address without its fragment.
      std::wstring address = source;
      address = address.substr(0, address.find(L'#'));
      std::string html =
          pages::error_page_html(app_.context(), pages::LoadFailure::crashed, take(source));
      // At the address that crashed, so that the page's Reload loads it again.
      app_host_.stand_in(address, std::move(html));
      webview_->Navigate(address.c_str());
      recovery_.error_page_requested(pages::LoadFailure::crashed);
      break;
    }
  }
}

void WebviewHost::follow_documents() {
  // A page's listeners, resources and channels go when another document replaces it.
  auto starting = make_handler<ICoreWebView2NavigationStartingEventHandler>(
      [this](ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs*) {
        app_.page_left(config_.label);
        return S_OK;
      });
  EventRegistrationToken token;
  webview_->add_NavigationStarting(starting.Get(), &token);
}

}  // namespace keel::win32
