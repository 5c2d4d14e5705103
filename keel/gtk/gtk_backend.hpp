#pragma once

#include <webkit2/webkit2.h>

#include <map>
#include <optional>
#include <string>

#include "app.hpp"
#include "backend.hpp"
#include "error_pages.hpp"
#include "gio_desktop.hpp"
#include "gtk_shell_ops.hpp"
#include "permission_requests.hpp"
#include "window/popup.hpp"

namespace keel::gtk {

// GTK 3 event loop and windows hosting WebKitGTK web views.
class GtkBackend final : public Backend {
 public:
  explicit GtkBackend(App& app) : app_(app) {}

  bool forward_to_running_instance() override;
  std::optional<Error> create_event_loop() override;
  int run_loop(std::function<void()> ready) override;
  void quit_loop(int status) override;
  std::optional<Error> create_window(const WindowConfig& window) override;
  bool deliver_to_webview(const groups::Caller& listener, uint64_t callback_id,
                          const nlohmann::json& payload) override;
  void bring_forward(std::string_view window_label) override;
  Desktop& desktop() override { return desktop_; }
  ShellOps& shell_ops() override { return shell_ops_; }

 private:
  // Puts `view` into `window` under `label`, with what the shell gives every web view: the
  // bridge, the error pages, the context menu, the window's keys, and popups for its pages.
  void host(GtkWindow* window, WebKitWebView* view, const std::string& label,
            window::WindowKind kind);
  // The engine's request for a new window from `opener`'s page: the popup's web view, or null
  // when the core rule refuses it.
  WebKitWebView* open_popup(WebKitWebView* opener);

  App& app_;
  WebKitWebContext* web_context_ = nullptr;
  // Each window hosts one web view, labelled like its window.
  std::map<std::string, WebKitWebView*, std::less<>> web_views_;
  GtkShellOps shell_ops_{web_views_};
  GioDesktop desktop_;
  ErrorPages error_pages_{app_.context()};
  // With the event loop, once the program's data folder is known.
  std::optional<PermissionRequests> permission_requests_;
  window::PopupLabels popup_labels_;
  std::function<void()> ready_;
  int status_ = 0;
};

}  // namespace keel::gtk
