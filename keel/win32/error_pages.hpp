#pragma once

#include <windows.h>
#include <wrl/client.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app_host.hpp"
#include "event_subscriptions.hpp"
#include "keel/context.hpp"
#include "loop_calls.hpp"
#include "network_watch.hpp"
#include "pages/error_page.hpp"
#include "pages/hang_watch.hpp"
#include "pages/page_recovery.hpp"
#include "webview2_com.hpp"
#include "window_prompts.hpp"

namespace keel::win32 {

// Runs pages::PageRecovery for one window's web views, as gtk/error_pages.cpp does on Linux:
// keel's page in place of a top document that did not arrive (pages/failed_navigation.hpp), a
// reload or keel's page after the page's process ended (pages/crash_recovery.hpp), the user's
// question after a sustained hang (pages/hang_watch.hpp), and a retry when the network returns.
// It lives as long as its window; each web view is watched until it is let go of.
class ErrorPages {
 public:
  // `context`, `loop`, `prompts` and `app_host` outlive it; `fallback_address` is what the
  // window loads when its web view shows no address yet.
  ErrorPages(const Context& context, HWND window, const LoopCalls& loop, WindowPrompts& prompts,
             AppHost& app_host, std::wstring fallback_address);
  ErrorPages(const ErrorPages&) = delete;
  ErrorPages& operator=(const ErrorPages&) = delete;

  // Follows the top document's navigations in `webview`, which shows nothing of its own yet.
  // The engine's answer when it refuses.
  HRESULT watch(const Microsoft::WRL::ComPtr<ICoreWebView2>& webview);
  // Lets go of the web view: the engine calls none of its handlers any more.
  void detach();

  // The bridge of a new top document announced it.
  void committed();
  // The page's own process ended: core's crash rule.
  void render_process_exited();
  // The page's process does not respond: wait, and ask after a sustained hang.
  void render_process_unresponsive();
  // The engine's browser process went with the page: core's crash rule says whether the page
  // is loaded again or keel's page stands in.
  pages::CrashRecovery::Response browser_exited() { return recovery_.crashed(); }

  // Puts keel's page for `failure` in place of the web view's document, at `address`.
  void show(pages::LoadFailure failure, std::wstring address);
  // The address the web view shows, or the window's own before it shows one.
  std::wstring shown_address() const;

 private:
  void content_loading(ICoreWebView2ContentLoadingEventArgs* args);
  void navigation_completed(ICoreWebView2NavigationCompletedEventArgs* args);
  void network_changed();
  // Asks the user about a hung page, from the loop.
  void ask_about_hang();
  // `call`, to be run later unless this has gone by then.
  std::function<void()> while_alive(void (ErrorPages::*call)());

  const Context& context_;
  HWND window_;
  const LoopCalls& loop_;
  WindowPrompts& prompts_;
  AppHost& app_host_;
  std::wstring fallback_address_;
  Microsoft::WRL::ComPtr<ICoreWebView2> webview_;
  EventSubscriptions handlers_;
  pages::PageRecovery recovery_;
  pages::HangWatch hangs_;
  // Whether the web view has started to show a document of its own, and the navigation that
  // last did.
  bool page_shown_ = false;
  std::optional<UINT64> committed_navigation_;
  // Made when an error page first waits for the network.
  std::optional<NetworkWatch> network_;
  // What calls posted to the loop hold weakly: gone with this.
  std::shared_ptr<ErrorPages*> alive_ = std::make_shared<ErrorPages*>(this);
};

}  // namespace keel::win32
