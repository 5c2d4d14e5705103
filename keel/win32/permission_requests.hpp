#pragma once

#include <windows.h>
#include <wrl/client.h>

#include <optional>
#include <string>
#include <utility>

#include "event_subscriptions.hpp"
#include "keel/context.hpp"
#include "site_permissions/site_permissions.hpp"
#include "webview2_com.hpp"
#include "window_prompts.hpp"

namespace keel::win32 {

// Answers what one web view's pages ask to use, as gtk/permission_requests.cpp does on Linux:
// notifications, camera and microphone for the window's home origin as the user answers a
// prompt (permission_prompt.hpp), remembered in the answers file; everything else refused
// without asking (see site_permissions::decide). The engine is told not to keep any answer
// itself, where the runtime lets it be told.
class PermissionRequests {
 public:
  // `context`, `answers` and `prompts` outlive this. `answers` null: the program's data folder
  // is unknown, and nothing is granted. `home`: the origin of the window's address, if a site's.
  PermissionRequests(const Context& context, site_permissions::SitePermissions* answers,
                     std::optional<std::string> home, HWND window, WindowPrompts& prompts)
      : context_(context),
        answers_(answers),
        home_(std::move(home)),
        window_(window),
        prompts_(prompts) {}

  // Answers `webview`'s requests from now on; the engine's answer when it refuses, and then it
  // would show its own prompt.
  HRESULT attach(ICoreWebView2* webview);
  void detach() { handlers_.remove_all(); }

 private:
  void requested(ICoreWebView2PermissionRequestedEventArgs* args);

  const Context& context_;
  site_permissions::SitePermissions* answers_;
  std::optional<std::string> home_;
  HWND window_;
  WindowPrompts& prompts_;
  EventSubscriptions handlers_;
};

}  // namespace keel::win32
