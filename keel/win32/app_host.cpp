#include "app_host.hpp"

#include <shlwapi.h>

#include "assets/app_requests.hpp"
#include "assets/window_url.hpp"
#include "com_callback.hpp"
#include "engine_text.hpp"
#include "keel/app_origin.hpp"
#include "keel/serve.hpp"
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
  auto requested = make_handler<ICoreWebView2WebResourceRequestedEventHandler>(
      [this](ICoreWebView2*, ICoreWebView2WebResourceRequestedEventArgs* args) {
        serve(args);
        return S_OK;
      });
  EventRegistrationToken token;
  return webview_->add_WebResourceRequested(requested.Get(), &token);
}

void AppHost::stand_in(std::wstring address, std::string html) {
  add_request_filter(address);
  stand_in_ = StandIn{std::move(address), std::move(html)};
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

void AppHost::serve(ICoreWebView2WebResourceRequestedEventArgs* args) {
  ComPtr<ICoreWebView2WebResourceRequest> request;
  LPWSTR uri_text = nullptr;
  if (FAILED(args->get_Request(&request)) || !request || FAILED(request->get_Uri(&uri_text))) {
    return;
  }
  std::wstring uri = uri_text ? uri_text : L"";
  std::string uri_utf8 = take(uri_text);
  AssetResponse answer;
  if (stand_in_ && stand_in_->address == uri) {
    answer.headers = {{"Content-Type", "text/html; charset=utf-8"}};
    answer.body.assign(stand_in_->html.begin(), stand_in_->html.end());
    stand_in_.reset();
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
  ComPtr<IStream> stream;
  stream.Attach(SHCreateMemStream(answer.body.data(), static_cast<UINT>(answer.body.size())));
  ComPtr<ICoreWebView2WebResourceResponse> response;
  if (!stream || FAILED(environment_->CreateWebResourceResponse(
                     stream.Get(), answer.status,
                     system::to_wide(assets::reason_phrase(answer.status)).c_str(),
                     header_block(answer.headers).c_str(), &response))) {
    return;
  }
  args->put_Response(response.Get());
}

}  // namespace keel::win32
