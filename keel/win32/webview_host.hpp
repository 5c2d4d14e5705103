#pragma once

#include <windows.h>
#include <wrl/client.h>

#include <cstdint>
#include <optional>
#include <string>

#include "app.hpp"
#include "app_host.hpp"
#include "frame_tracker.hpp"
#include "pages/page_recovery.hpp"
#include "webview2_com.hpp"

namespace keel::win32 {

// One window's web view on the engine: it fills the window's client area, follows its focus,
// loads the window's address, carries the bridge's calls and replies (to its iframes through
// frame_tracker.hpp), serves the app-local origin (app_host.hpp) and keeps the engine from
// opening windows of its own. It decides nothing: the bridge, the serving rules and the crash
// rule are keel's.
class WebviewHost {
 public:
  // `app` and `config` outlive the host.
  WebviewHost(App& app, const WindowConfig& config, HWND window)
      : app_(app), config_(config), window_(window) {}
  ~WebviewHost();
  WebviewHost(const WebviewHost&) = delete;
  WebviewHost& operator=(const WebviewHost&) = delete;

  // Creates the web view in `environment`. A failure, now or when the engine answers, ends the
  // program as a window that could not be set up.
  void create(ICoreWebView2Environment* environment);
  // The window's client area changed: its size, or its DPI.
  void fit();
  // The window has the keyboard focus: the page gets it.
  void focus();
  // Sends an event to the page callback `callback_id` in the frame of `listener`, to be run only
  // by a document of the listener's origin. False when that frame is gone or no longer shows
  // the listener's document (for the top document: one of the listener's origin), or when that
  // origin is opaque: nothing is sent.
  bool deliver(const bridge::Caller& listener, uint64_t callback_id, const nlohmann::json& payload);

 private:
  void attach(ICoreWebView2Controller* controller);
  void apply_settings();
  void add_bridge();
  void refuse_new_windows();
  void recover_from_crashes();
  void follow_documents();

  // A web message of the top document, or of the iframe that has key `frame` in frames_.
  void on_call(ICoreWebView2WebMessageReceivedEventArgs* args, std::optional<uint64_t> frame);
  void reply(uint64_t document, const std::string& origin, uint64_t id, const Response& response);
  bool post(uint64_t document, const std::string& origin, const std::string& message);
  void crashed(COREWEBVIEW2_PROCESS_FAILED_KIND kind);

  App& app_;
  const WindowConfig& config_;
  HWND window_;
  Microsoft::WRL::ComPtr<ICoreWebView2Environment> environment_;
  Microsoft::WRL::ComPtr<ICoreWebView2Controller> controller_;
  Microsoft::WRL::ComPtr<ICoreWebView2> webview_;
  // A caller is named by its document's number: kTopDocument for the top document, which is
  // followed by its origin, and frames_' numbers for those of iframes.
  static constexpr uint64_t kTopDocument = 1;
  FrameTracker frames_{kTopDocument + 1, [this](ICoreWebView2WebMessageReceivedEventArgs* args,
                                                uint64_t frame) { on_call(args, frame); }};
  AppHost app_host_{app_.context(), config_.url};
  pages::PageRecovery recovery_;
};

}  // namespace keel::win32
