#pragma once

#include <windows.h>

#include <wrl/client.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app.hpp"
#include "backend/backend.hpp"
#include "engine/engine_discovery.hpp"
#include "loop_calls.hpp"
#include "shell_desktop.hpp"
#include "webview_host.hpp"
#include "win32_shell_ops.hpp"

namespace keel::win32 {

// The Win32 message loop and top-level windows, each with its web view on the web engine. The
// engine is looked for once the first window exists; its environment is made once and shared.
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
  std::optional<Error> start_environment(const engine::EngineInstallation& installation);
  WebviewHost* host_of(std::string_view label);

  App& app_;
  Labelled<HWND> windows_;
  std::map<std::string, std::unique_ptr<WebviewHost>, std::less<>> hosts_;
  Microsoft::WRL::ComPtr<ICoreWebView2Environment> environment_;
  bool environment_started_ = false;
  // Windows whose web view waits for the environment.
  std::vector<std::string> waiting_;
  Win32ShellOps shell_ops_{windows_};
  LoopCalls loop_calls_;
  ShellDesktop desktop_{loop_calls_};
};

}  // namespace keel::win32
