#pragma once

#include <windows.h>

#include <map>
#include <string>

#include "app.hpp"
#include "backend.hpp"
#include "loop_calls.hpp"
#include "shell_desktop.hpp"
#include "win32_shell_ops.hpp"

namespace keel::win32 {

// The Win32 message loop and top-level windows. Each window's web view needs the web engine,
// which is looked for once the window exists.
class Win32Backend final : public Backend {
 public:
  explicit Win32Backend(App& app) : app_(app) {}

  // Not yet claimed on Windows: every launch runs on its own, as on a desktop without a session
  // bus on Linux.
  bool forward_to_running_instance() override { return false; }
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
  std::optional<Error> attach_web_view(HWND window);

  App& app_;
  std::map<std::string, HWND, std::less<>> windows_;
  Win32ShellOps shell_ops_{windows_};
  LoopCalls loop_calls_;
  ShellDesktop desktop_{loop_calls_};
};

}  // namespace keel::win32
