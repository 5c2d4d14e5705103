#pragma once

#include <windows.h>

#include <wrl/client.h>

#include <map>
#include <memory>
#include <string>
#include <utility>

#include "app.hpp"
#include "backend/backend.hpp"
#include "engine/engine_discovery.hpp"
#include "event_subscriptions.hpp"
#include "loop_calls.hpp"
#include "main_window.hpp"
#include "shell_desktop.hpp"
#include "webview_host.hpp"
#include "win32_shell_ops.hpp"
#include "window/popup.hpp"

namespace keel::win32 {

// The Win32 message loop and top-level windows, each with its web view on the web engine: the
// defined windows, and the popups their pages open. The engine is looked for once the first
// window exists; its environment is made once and shared.
class Win32Backend final : public Backend {
 public:
  explicit Win32Backend(App& app) : app_(app) {}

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
  std::optional<Error> attach_webview(HWND window, const WindowConfig& config);
  std::shared_ptr<WebviewHost> make_host(const WindowConfig& config, window::WindowKind kind,
                                         HWND window);
  // Opens the window of a popup that a page in `opener` asked for, and its web view.
  void open_popup(const WebviewHost& opener, PopupRequest request);
  // What a window's closing tells the shell, for a window of `kind` labelled `label`.
  MainWindowEvents window_events(const std::string& label, window::WindowKind kind);
  // Closes the web views of the window `label` and of the popups it owns, before it is destroyed.
  void close_webviews(const std::string& label);
  std::optional<Error> start_environment();
  // A host waits for an environment: the browser process behind `dead` has gone, and with it
  // every web view made in it, or (null) a window tries again to make its web view.
  void engine_lost(ICoreWebView2Environment* dead);
  // Makes a new environment once the browser behind `dead` has let go of the data folder.
  void restart_after(ICoreWebView2Environment* dead);
  // The runtime to run on: the configured folder, else the user's variable, else an installed
  // one that is not too old.
  std::variant<engine::EngineInstallation, engine::NoEngine> find_engine() const;
  // Looks for the runtime again and makes a new environment from it.
  void restart_environment();
  // No environment could be made after start-up: each window waiting for one tells the user.
  void environment_failed(const std::string& reason);
  // Gives a web view to every window that waits for one.
  void create_waiting_webviews();
  WebviewHost* host_of(std::string_view label);

  App& app_;
  Labelled<HWND> windows_;
  Labelled<std::shared_ptr<WebviewHost>> hosts_;
  // The popups' definitions, which their hosts refer to while they are open.
  Labelled<std::unique_ptr<WindowConfig>> popups_;
  window::PopupLabels popup_labels_;
  // Found when the first window opens; the environment is made from it again when its browser
  // process goes.
  std::optional<engine::EngineInstallation> installation_;
  // Null while it is being made.
  Microsoft::WRL::ComPtr<ICoreWebView2Environment> environment_;
  // Whether one was ever made: until then, failing to make it ends the program.
  bool environment_made_ = false;
  // Whether a new one is on its way after the last went.
  bool restarting_ = false;
  // The wait for the last environment's browser to let go of the data folder.
  EventSubscriptions browser_exit_;
  Win32ShellOps shell_ops_{windows_, hosts_, loop_calls_};
  LoopCalls loop_calls_;
  ShellDesktop desktop_{loop_calls_};
};

}  // namespace keel::win32
