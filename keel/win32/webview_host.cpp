#include "webview_host.hpp"

#include <shlwapi.h>

#include "assets/window_url.hpp"
#include "com_callback.hpp"
#include "keel/app_origin.hpp"
#include "keel/serve.hpp"
#include "pages/error_page.hpp"
#include "system/win32/win32_text.hpp"
#include "web_message_bridge.hpp"

namespace keel::win32 {
namespace {

using Microsoft::WRL::ComPtr;

// A string the engine hands over, which the receiver frees.
std::string take(LPWSTR text) {
  if (!text) return {};
  std::string utf8 = system::to_utf8(text);
  CoTaskMemFree(text);
  return utf8;
}

void check(HRESULT result, const char* what) {
  if (FAILED(result)) {
    fail_setup(std::string(what) + ": " + system::system_message(result));
  }
}

// Every request to the app-local host, on any port and either scheme, from any document or
// iframe, whatever its kind: pages there count as local content, so the network must never
// answer for it. The filters' wildcard also takes longer host names; those are let through.
std::string app_host() {
  return std::string(Url::parse(kAppOrigin)->hostname());
}

std::vector<std::wstring> app_host_filters() {
  return {system::to_wide("http://" + app_host() + "*"),
          system::to_wide("https://" + app_host() + "*")};
}

std::wstring header_block(const std::vector<HttpHeader>& headers) {
  std::string block;
  for (const auto& header : headers) {
    block += header.name + ": " + header.value + "\n";
  }
  return system::to_wide(block);
}

const wchar_t* reason_phrase(int status) {
  switch (status) {
    case 200:
      return L"OK";
    case 404:
      return L"Not Found";
    default:
      return L"Internal Server Error";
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
  watch_frames();
  serve_app_origin();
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
      system::to_wide(document_script(app_.bridge().run_key(), app_.page_scripts()));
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

void WebviewHost::watch_frames() {
  ComPtr<ICoreWebView2_4> webview;
  // An older runtime tells of no frames: its iframes' calls never reach the bridge.
  if (FAILED(webview_.As(&webview))) return;
  auto created = make_handler<ICoreWebView2FrameCreatedEventHandler>(
      [this](ICoreWebView2*, ICoreWebView2FrameCreatedEventArgs* args) {
        track_frame(args);
        return S_OK;
      });
  EventRegistrationToken token;
  webview->add_FrameCreated(created.Get(), &token);
}

void WebviewHost::track_frame(ICoreWebView2FrameCreatedEventArgs* args) {
  ComPtr<ICoreWebView2Frame> frame;
  ComPtr<ICoreWebView2Frame2> messaging;
  if (FAILED(args->get_Frame(&frame)) || !frame || FAILED(frame.As(&messaging))) return;
  uint64_t id = documents_.add_frame();
  EventRegistrationToken token;
  // Replies are posted to whatever document the frame shows by then, so a frame whose
  // navigations the host cannot follow never reaches the bridge.
  if (FAILED(messaging->add_NavigationStarting(
          make_handler<ICoreWebView2FrameNavigationStartingEventHandler>(
              [this, id](ICoreWebView2Frame*, ICoreWebView2NavigationStartingEventArgs* args) {
                // A target the engine does not name is of no origin that could be answered.
                LPWSTR uri = nullptr;
                if (!args || FAILED(args->get_Uri(&uri))) uri = nullptr;
                auto target = Url::parse(take(uri));
                documents_.navigating(id, target ? target->origin() : "null");
                return S_OK;
              })
              .Get(),
          &token))) {
    documents_.remove_frame(id);
    return;
  }
  frames_[id] = messaging;
  messaging->add_WebMessageReceived(
      make_handler<ICoreWebView2FrameWebMessageReceivedEventHandler>(
          [this, id](ICoreWebView2Frame*, ICoreWebView2WebMessageReceivedEventArgs* args) {
            on_call(args, id);
            return S_OK;
          })
          .Get(),
      &token);
  messaging->add_Destroyed(
      make_handler<ICoreWebView2FrameDestroyedEventHandler>([this, id](ICoreWebView2Frame*,
                                                                       IUnknown*) {
        frames_.erase(id);
        documents_.remove_frame(id);
        return S_OK;
      }).Get(),
      &token);
  // Deeper iframes are told of by their parent, where the runtime can.
  ComPtr<ICoreWebView2Frame7> parent;
  if (SUCCEEDED(frame.As(&parent))) {
    parent->add_FrameCreated(
        make_handler<ICoreWebView2FrameChildFrameCreatedEventHandler>(
            [this](ICoreWebView2Frame*, ICoreWebView2FrameCreatedEventArgs* args) {
              track_frame(args);
              return S_OK;
            })
            .Get(),
        &token);
  }
}

void WebviewHost::on_call(ICoreWebView2WebMessageReceivedEventArgs* args,
                          std::optional<uint64_t> frame) {
  LPWSTR source = nullptr, json = nullptr;
  // Without the engine's word for the sending document, the sender is nobody's: remote.
  if (FAILED(args->get_Source(&source))) source = nullptr;
  if (FAILED(args->get_WebMessageAsJson(&json))) json = nullptr;
  auto sender = sender_of(take(source), config_.label, kTopDocument);
  if (frame) {
    auto document = documents_.caller_document(*frame, sender.frame_origin);
    if (!document) return;  // its document has gone
    sender.frame_id = *document;
  }
  uint64_t document = sender.frame_id;
  auto call = read_web_message(take(json), std::move(sender));
  std::string origin = call.request.sender.frame_origin;
  uint64_t id = call.id.value_or(0);
  app_.bridge().handle(std::move(call.request), [this, document, origin, id](Response response) {
    reply(document, origin, id, response);
  });
}

void WebviewHost::reply(uint64_t document, const std::string& origin, uint64_t id,
                        const Response& response) {
  post(document, origin, reply_message(id, response));
}

bool WebviewHost::deliver(const bridge::Caller& listener, uint64_t callback_id,
                          const nlohmann::json& payload) {
  return post(listener.frame, listener.origin,
              event_message(callback_id, listener.origin, payload));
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
  // Only to the frame that still shows the calling document: not once it has navigated, nor
  // when it is gone.
  auto frame = documents_.frame_showing(document);
  auto found = frame ? frames_.find(*frame) : frames_.end();
  if (found == frames_.end()) return false;
  BOOL destroyed = TRUE;
  if (FAILED(found->second->IsDestroyed(&destroyed)) || destroyed) return false;
  return SUCCEEDED(found->second->PostWebMessageAsJson(text.c_str()));
}

void WebviewHost::serve_app_origin() {
  for (const auto& filter : app_host_filters()) {
    check(add_request_filter(filter), "the web view refused to serve the app's files");
  }
  auto requested = make_handler<ICoreWebView2WebResourceRequestedEventHandler>(
      [this](ICoreWebView2*, ICoreWebView2WebResourceRequestedEventArgs* args) {
        serve(args);
        return S_OK;
      });
  EventRegistrationToken token;
  check(webview_->add_WebResourceRequested(requested.Get(), &token),
        "the web view refused to serve the app's files");
}

HRESULT WebviewHost::add_request_filter(const std::wstring& uri) {
  ComPtr<ICoreWebView2_22> webview;
  // The older filter reaches only the top document and its same-origin iframes.
  if (SUCCEEDED(webview_.As(&webview))) {
    return webview->AddWebResourceRequestedFilterWithRequestSourceKinds(
        uri.c_str(), COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL,
        COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS_ALL);
  }
  return webview_->AddWebResourceRequestedFilter(uri.c_str(),
                                                 COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL);
}

void WebviewHost::serve(ICoreWebView2WebResourceRequestedEventArgs* args) {
  ComPtr<ICoreWebView2WebResourceRequest> request;
  LPWSTR uri_text = nullptr;
  if (FAILED(args->get_Request(&request)) || !request || FAILED(request->get_Uri(&uri_text))) {
    return;
  }
  std::wstring uri = uri_text ? uri_text : L"";
  std::string uri_utf8 = take(uri_text);
  int status = 200;
  std::wstring headers;
  std::vector<uint8_t> body;
  auto parsed = Url::parse(uri_utf8);
  if (stand_in_ && stand_in_->address == uri) {
    body.assign(stand_in_->html.begin(), stand_in_->html.end());
    headers = L"Content-Type: text/html; charset=utf-8\n";
    stand_in_.reset();
  } else if (!parsed || parsed->hostname() != app_host()) {
    return;  // another host, which the network answers
  } else if (parsed->origin() != kAppOrigin) {
    status = 404;  // the app-local host on another port or scheme serves nothing
  } else {
    const auto& context = app_.context();
    AssetResponse served =
        serve_asset(context.assets, uri_utf8, kAppOrigin, assets::allowed_origin_for(config_.url),
                    context.config.app.security.csp);
    status = served.status;
    headers = header_block(served.headers);
    body = std::move(served.body);
  }
  ComPtr<IStream> stream;
  stream.Attach(SHCreateMemStream(body.data(), static_cast<UINT>(body.size())));
  ComPtr<ICoreWebView2WebResourceResponse> response;
  if (!stream || FAILED(environment_->CreateWebResourceResponse(
                     stream.Get(), status, reason_phrase(status), headers.c_str(), &response))) {
    return;
  }
  args->put_Response(response.Get());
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
  switch (crashes_.crashed()) {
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
      stand_in_ = StandIn{address, std::move(html)};
      add_request_filter(address);
      webview_->Navigate(address.c_str());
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
