#pragma once

#include <windows.h>
#include <wrl/client.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app.hpp"
#include "app_host.hpp"
#include "downloads.hpp"
#include "error_pages.hpp"
#include "event_subscriptions.hpp"
#include "frame_tracker.hpp"
#include "keel/error.hpp"
#include "loop_calls.hpp"
#include "permission_requests.hpp"
#include "popup_window.hpp"
#include "webview2_com.hpp"
#include "window/popup.hpp"

namespace keel::win32 {

// One window's web view on the engine: it fills the window's client area, follows its focus,
// loads the window's address, carries the bridge's calls and replies (to its iframes through
// frame_tracker.hpp), serves the app-local origin (app_host.hpp), shows keel's page for a
// document that could not be loaded (error_pages.hpp), trims the context menu, answers
// permission requests (permission_requests.hpp), asks where downloads go (downloads.hpp), and
// opens popups in windows of keel's (popup_window.hpp) where core's rule lets it, never in one
// of the engine's own. When the engine's browser process goes, the host of a defined window
// waits for a new environment and loads its page again there; a popup closes. An engine call
// refused while the program starts ends it (fail_setup); refused later, a popup closes and a
// defined window tells the user, who may try again (close_or_offer_reload). It decides nothing:
// the bridge, the serving rules, the popup rule, the site permissions, the download rules, the
// error page, the menu's entries and the crash rule are keel's.
//
// Owned through a shared_ptr: what the engine or the desktop answers later holds it weakly,
// and finds it gone once its window has closed.
class WebviewHost : public std::enable_shared_from_this<WebviewHost> {
 public:
  // The host has no web view and waits for an environment to make one in: the engine's browser
  // process behind `dead` has gone, or (null) making one failed and the user asked to try again.
  using EngineLost = std::function<void(ICoreWebView2Environment* dead)>;
  // A page in `opener` asked for a popup, which core's rule allows: the backend opens its window
  // and answers `request`, or refuses it.
  using OpenPopup = std::function<void(const WebviewHost& opener, PopupRequest request)>;

  // `app`, `config`, `loop` and `answers` outlive the host; `answers`, the user's answers to
  // permission prompts, is null when they cannot be kept.
  WebviewHost(App& app, const WindowConfig& config, window::WindowKind kind, HWND window,
              const LoopCalls& loop, site_permissions::SitePermissions* answers,
              EngineLost engine_lost, OpenPopup open_popup);
  ~WebviewHost();
  WebviewHost(const WebviewHost&) = delete;
  WebviewHost& operator=(const WebviewHost&) = delete;

  // This host's first web view is the program's start: a failure to make it ends the program.
  void starts_the_program() { starts_the_program_ = true; }
  // Creates the web view in `environment`. A failure, now or when the engine answers, goes as
  // any refused engine call does (accepted); the window closing first is no failure.
  void create(ICoreWebView2Environment* environment);
  // Creates the web view of a popup in `environment`, the opener's, and gives it to the engine
  // as the answer to `request`; the engine loads the popup's page in it. Should that fail, the
  // request is refused and the window closes.
  void create_popup(ICoreWebView2Environment* environment, PopupRequest request);
  // Whether the host has no web view and is making none: it waits for an environment.
  bool waits_for_engine() const { return state_ == State::waiting; }
  // The web view could not be made, or went and cannot be made again, for `reason`, after the
  // program has started: a popup closes; a defined window tells the user, who may try again or
  // close it. From the loop; every other window stays as it is.
  void close_or_offer_reload(std::string reason);
  // The window's client area changed: its size, or its DPI; or the window was shown, hidden,
  // minimised or restored.
  void fit();
  // The window moved on the screen.
  void moved();
  // The window is about to be destroyed: its web view goes first, while the window it draws in
  // is still there, and no other is made.
  void close();
  // The window has the keyboard focus: the page gets it.
  void focus();
  // Sends an event to the page callback `callback_id` in the frame of `listener`, to be run only
  // by a document of the listener's origin. False when that frame is gone or no longer shows
  // the listener's document (for the top document: one of the listener's origin), or when that
  // origin is opaque: nothing is sent.
  bool deliver(const bridge::Caller& listener, uint64_t callback_id, const nlohmann::json& payload);
  // Opens the engine's developer tools for the page, or brings them forward: the engine offers
  // no way to close them but their own window's.
  std::optional<Error> open_devtools();

  const WindowConfig& config() const { return config_; }
  HWND window() const { return window_; }

 private:
  // A host whose window is going, or a popup's whose engine has gone, is `closed`: it makes no
  // web view again. A defined window whose web view failed is `failed` while the user is asked.
  enum class State { waiting, creating, attached, failed, closed };
  // What a new web view loads once the bridge is in it.
  struct Load {
    std::wstring address;
    // keel's page for this failure at the address, in place of the page.
    std::optional<pages::LoadFailure> failure;
  };

  // Whether the engine accepted a call of the web view's making or watching: refused, the
  // program ends while it starts (fail_setup), or later this window alone gives up its web view
  // (close_or_offer_reload).
  bool accepted(HRESULT result, const char* what);
  void webview_failed(const std::string& reason);
  void attach(ICoreWebView2Controller* controller);
  bool apply_settings();
  bool add_bridge();
  // The bridge is in the web view: a defined window's loads its page, a popup's is given to the
  // engine.
  void bridge_added();
  void load();
  void take_new_window();
  // Everything else the engine tells of the web view, handled from now on: false when the
  // engine refused what the window cannot do without.
  bool watch();
  // Closes the popup's window, from the loop.
  void close_popup();
  bool watch_processes();
  void trim_context_menus();
  void watch_keys();
  // Lets go of the web view: handlers removed, then the controller closed.
  void release();

  // A web message of the top document, or of the iframe that has key `frame` in frames_.
  void on_message(ICoreWebView2WebMessageReceivedEventArgs* args, std::optional<uint64_t> frame);
  bool post(uint64_t document, const std::string& origin, const std::string& message);
  void process_failed(COREWEBVIEW2_PROCESS_FAILED_KIND kind);
  void browser_exited();

  App& app_;
  const WindowConfig& config_;
  window::WindowKind kind_;
  HWND window_;
  const LoopCalls& loop_;
  EngineLost engine_lost_;
  OpenPopup open_popup_;
  // The request a popup's web view answers, until it has.
  std::optional<PopupRequest> new_window_;
  State state_ = State::waiting;
  bool starts_the_program_ = false;
  Load next_load_;
  Microsoft::WRL::ComPtr<ICoreWebView2Environment> environment_;
  Microsoft::WRL::ComPtr<ICoreWebView2Controller> controller_;
  Microsoft::WRL::ComPtr<ICoreWebView2> webview_;
  // Whether the engine was last told that the page is seen; nothing told yet.
  std::optional<bool> seen_;
  EventSubscriptions handlers_;
  // A caller is named by its document's number: kTopDocument for the top document, which is
  // followed by its origin, and frames_' numbers for those of iframes.
  static constexpr uint64_t kTopDocument = 1;
  FrameTracker frames_{
      kTopDocument + 1,
      [this](ICoreWebView2WebMessageReceivedEventArgs* args, uint64_t frame) {
        on_message(args, frame);
      },
      [this](uint64_t document) { app_.frame_document_left(config_.label, document); }};
  AppHost app_host_{app_.context(), config_.url};
  WindowPrompts prompts_{loop_};
  PermissionRequests permissions_;
  Downloads downloads_{app_, window_, prompts_};
  ErrorPages error_pages_;
};

}  // namespace keel::win32
