#include "app_host.hpp"

#include <shlwapi.h>

#include "adopt.hpp"
#include "assets/app_requests.hpp"
#include "assets/window_url.hpp"
#include "com_callback.hpp"
#include "engine_text.hpp"
#include "keel/app_origin.hpp"
#include "system/win32/win32_text.hpp"

namespace keel::win32 {
namespace {

using Microsoft::WRL::ComPtr;

// Every request to the app-local host, on any port and either scheme, from any document or
// iframe, whatever its kind. The filters' wildcard also takes longer host names, which the
// rule leaves to the network.
std::vector<std::wstring> app_host_filters() {
  std::string host(Url::parse(kAppOrigin)->hostname());
  return {system::to_wide("http://" + host + "*"), system::to_wide("https://" + host + "*")};
}

std::wstring header_block(const std::vector<HttpHeader>& headers) {
  std::string block;
  for (const auto& header : headers) {
    block += header.name + ": " + header.value + "\n";
  }
  return system::to_wide(block);
}

}  // namespace

HRESULT AppHost::attach(ICoreWebView2Environment* environment,
                        const ComPtr<ICoreWebView2>& webview) {
  environment_ = environment;
  webview_ = webview;
  for (const auto& filter : app_host_filters()) {
    if (HRESULT result = add_request_filter(filter); FAILED(result)) return result;
  }
  return handlers_.add(
      webview_.Get(), &ICoreWebView2::add_WebResourceRequested,
      &ICoreWebView2::remove_WebResourceRequested,
      make_handler<ICoreWebView2WebResourceRequestedEventHandler>(
          [this](ICoreWebView2*, ICoreWebView2WebResourceRequestedEventArgs* args) {
            if (args) serve(args);
            return S_OK;
          }));
}

void AppHost::detach() {
  handlers_.remove_all();
  stand_in_.reset();
  webview_.Reset();
  environment_.Reset();
}

HRESULT AppHost::stand_in(std::wstring address, std::string html) {
  if (stand_in_) remove_request_filter(stand_in_->address);
  stand_in_.reset();
  if (HRESULT result = add_request_filter(address); FAILED(result)) return result;
  stand_in_ = StandIn{std::move(address), std::move(html)};
  return S_OK;
}

HRESULT AppHost::add_request_filter(const std::wstring& uri) {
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

void AppHost::remove_request_filter(const std::wstring& uri) {
  // A filter the engine keeps only hands over requests that the rule then leaves to the
  // network, as if there were none.
  ComPtr<ICoreWebView2_22> webview;
  if (SUCCEEDED(webview_.As(&webview))) {
    webview->RemoveWebResourceRequestedFilterWithRequestSourceKinds(
        uri.c_str(), COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL,
        COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS_ALL);
  } else {
    webview_->RemoveWebResourceRequestedFilter(uri.c_str(), COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL);
  }
}

AssetResponse AppHost::take_stand_in() {
  AssetResponse answer;
  answer.headers = {{"Content-Type", "text/html; charset=utf-8"}};
  answer.body.assign(stand_in_->html.begin(), stand_in_->html.end());
  remove_request_filter(stand_in_->address);
  stand_in_.reset();
  return answer;
}

void AppHost::serve(ICoreWebView2WebResourceRequestedEventArgs* args) {
  ComPtr<ICoreWebView2WebResourceRequest> request;
  EngineText uri;
  if (FAILED(args->get_Request(&request)) || !request || FAILED(request->get_Uri(uri.put()))) {
    return;
  }
  std::string uri_utf8 = uri.utf8();
  AssetResponse answer;
  if (stand_in_ && stand_in_->address == uri.wide()) {
    answer = take_stand_in();
  } else {
    switch (assets::classify_app_request(uri_utf8, kAppOrigin)) {
      case assets::AppRequest::network:
        return;
      case assets::AppRequest::refuse:
        answer = assets::refusal();
        break;
      case assets::AppRequest::serve:
        answer = serve_asset(context_.assets, uri_utf8, kAppOrigin,
                             assets::allowed_origin_for(url_), context_.config.app.security.csp);
        break;
    }
  }
  auto stream = adopt(SHCreateMemStream(answer.body.data(), static_cast<UINT>(answer.body.size())));
  ComPtr<ICoreWebView2WebResourceResponse> response;
  if (!stream || FAILED(environment_->CreateWebResourceResponse(
                     stream.Get(), answer.status,
                     system::to_wide(assets::reason_phrase(answer.status)).c_str(),
                     header_block(answer.headers).c_str(), &response))) {
    return;
  }
  // Nothing else could answer: refused, the request goes on as if no handler had taken it.
  args->put_Response(response.Get());
}

}  // namespace keel::win32
