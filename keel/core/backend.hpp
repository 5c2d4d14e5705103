#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

#include "keel/config.hpp"
#include "keel/desktop.hpp"
#include "keel/error.hpp"
#include "shell_ops.hpp"

namespace keel {

// What a platform adapts: the event loop and native windows. It decides nothing itself.
class Backend {
 public:
  virtual ~Backend() = default;

  // Creates the event loop on the calling thread.
  virtual std::optional<Error> create_event_loop() = 0;
  // Runs the loop on the calling thread, calling `ready` once it runs; returns its exit status.
  virtual int run_loop(std::function<void()> ready) = 0;
  virtual void quit_loop(int status) = 0;
  // Creates a window with its web view, which starts loading the window's address.
  virtual std::optional<Error> create_window(const WindowConfig& window) = 0;
  // Calls the page function that the page registered with the bridge's `callback` under
  // `callback_id`, in the main frame of the web view labelled `webview_label`, with `payload`
  // as its one argument. A page that has navigated away, or dropped the callback, ignores it.
  // Answers false when no web view has that label. Called on the event loop's thread.
  virtual bool deliver_to_webview(std::string_view webview_label, uint64_t callback_id,
                                  const nlohmann::json& payload) = 0;
  // The desktop's handlers on this platform.
  virtual Desktop& desktop() = 0;
  // Windows, web views and monitors as the built-in command groups see them; lives as long as
  // the backend.
  virtual ShellOps& shell_ops() = 0;
};

}  // namespace keel
