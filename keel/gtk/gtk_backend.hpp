#pragma once

#include <webkit2/webkit2.h>

#include <filesystem>
#include <list>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app.hpp"
#include "backend/backend.hpp"
#include "engine/engine_folders.hpp"
#include "error_pages.hpp"
#include "gio_desktop.hpp"
#include "gtk_shell_ops.hpp"
#include "permission_requests.hpp"
#include "single_instance.hpp"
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
  std::span<const WindowFeature> window_features() const override;
  bool deliver_to_webview(const bridge::Caller& listener, uint64_t callback_id,
                          const nlohmann::json& payload) override;
  void bring_forward(std::string_view window_label) override;
  Desktop& desktop() override { return desktop_; }
  ShellOps& shell_ops() override { return shell_ops_; }

 private:
  // A defined window shown before the engine could give it its web view.
  struct WaitingWindow {
    GtkWindow* window;  // null once the window is gone
    WindowConfig config;
  };

  // The web context shared by the windows' views, with the scheme, the bridge, downloads and
  // permission prompts.
  void start_engine();
  // The engine starts once the first window has been drawn, so that the window is on the
  // screen while the engine sets itself up, and then gives every waiting window its view.
  void wait_for_engine(GtkWindow* window, const WindowConfig& config);
  static gboolean first_frame_drawn(GtkWidget* window, cairo_t* cr, gpointer self);
  void start_engine_and_webviews();
  // Gives the defined window `window` its web view, which starts loading the window's address.
  void show_webview(GtkWindow* window, const WindowConfig& config);
  // Puts `view` into `window` under `label`, with what the shell gives every web view: the
  // bridge, the error pages, the context menu, the window's keys, and popups for its pages.
  void host(GtkWindow* window, WebKitWebView* view, const std::string& label,
            window::WindowKind kind);
  // The engine's request for a new window from `opener`'s page, made by the user's action or
  // not: the popup's web view, or null when the core rule refuses it.
  WebKitWebView* open_popup(WebKitWebView* opener, bool by_user);
  void load_changed(WebKitWebView* view, WebKitLoadEvent event);

  App& app_;
  std::optional<engine::EngineFolders> engine_folders_;
  std::filesystem::path extension_folder_;
  WebKitWebContext* web_context_ = nullptr;
  std::list<WaitingWindow> waiting_;  // stable addresses, for the windows' weak pointers
  guint engine_start_ = 0;
  // Later launches that came before the views were there to bring forward: answered once they are.
  std::vector<Launch> early_launches_;
  // Each window hosts one web view, labelled like its window.
  Labelled<WebKitWebView*> webviews_;
  GtkShellOps shell_ops_{webviews_};
  GioDesktop desktop_;
  ErrorPages error_pages_{app_.context()};
  // With the event loop, once the program's data folder is known.
  std::optional<PermissionRequests> permission_requests_;
  window::PopupLabels popup_labels_;
  std::function<void()> ready_;
  int status_ = 0;
};

}  // namespace keel::gtk
