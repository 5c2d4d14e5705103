#pragma once

#include <windows.h>
#include <wrl/client.h>

#include <optional>
#include <string>

#include "event_subscriptions.hpp"
#include "keel/config.hpp"
#include "keel/context.hpp"
#include "keel/serve.hpp"
#include "webview2_com.hpp"

namespace keel::win32 {

// Serves the app-local origin in one web view, as gtk/app_scheme.cpp does on Linux. The engine
// hands over every request to the app-local host; which are served, refused or left to the
// network is keel's rule (assets/app_requests.hpp), and what is served keel's serving function.
class AppHost {
 public:
  // `context` and `url`, the window's address, outlive the host.
  AppHost(const Context& context, const WindowUrl& url) : context_(context), url_(url) {}

  // Takes the app-local host's requests in `webview`, answering them with responses that
  // `environment` makes. A failure leaves some of them to the network.
  HRESULT attach(ICoreWebView2Environment* environment,
                 const Microsoft::WRL::ComPtr<ICoreWebView2>& webview);
  // Lets go of the web view: the engine calls none of the host's handlers any more.
  void detach();
  // Serves `html` once, as the document at `address` (without its fragment, as the engine asks
  // for it), on whatever host: the page that stands in for the document that was there. The
  // engine's answer when it will not hand that request over: nothing stands in then.
  HRESULT stand_in(std::wstring address, std::string html);

 private:
  HRESULT add_request_filter(const std::wstring& uri);
  void remove_request_filter(const std::wstring& uri);
  void serve(ICoreWebView2WebResourceRequestedEventArgs* args);
  // The page standing in for a document, once served: the engine hands over that address no
  // more.
  AssetResponse take_stand_in();

  const Context& context_;
  const WindowUrl& url_;
  Microsoft::WRL::ComPtr<ICoreWebView2Environment> environment_;
  Microsoft::WRL::ComPtr<ICoreWebView2> webview_;
  EventSubscriptions handlers_;
  struct StandIn {
    std::wstring address;
    std::string html;
  };
  std::optional<StandIn> stand_in_;
};

}  // namespace keel::win32
