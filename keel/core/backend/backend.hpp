#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include <nlohmann/json.hpp>

#include "backend/shell_ops.hpp"
#include "backend/window_features.hpp"
#include "bridge/caller.hpp"
#include "keel/config.hpp"
#include "keel/desktop.hpp"
#include "keel/error.hpp"

namespace keel {

class App;

// What a platform adapts: the event loop and native windows. It decides nothing itself.
class Backend {
 public:
  virtual ~Backend() = default;

  // Claims the one running instance of the program on the desktop's session, named by its
  // identifier. When another process holds it already, asks that one to come forward and
  // answers true: this launch then ends. Without a session to ask, every launch runs, as does
  // one whose identifier the session cannot name. Called first, before the event loop exists.
  virtual bool forward_to_running_instance() = 0;
  // Creates the event loop on the calling thread.
  virtual std::optional<Error> create_event_loop() = 0;
  // Runs the loop on the calling thread, calling `ready` once it runs; returns its exit status.
  virtual int run_loop(std::function<void()> ready) = 0;
  virtual void quit_loop(int status) = 0;
  // Creates a window with its web view, which starts loading the window's address.
  virtual std::optional<Error> create_window(const WindowConfig& window) = 0;
  // The settings of a window definition that it carries out beyond every backend's; the App
  // warns at start-up of a definition that asks for another.
  virtual std::span<const WindowFeature> window_features() const = 0;
  // Calls the page function that the page registered with the bridge's `callback` under
  // `callback_id`, with `payload` as its one argument, in the frame of `listener` and nowhere
  // else. A document that dropped the callback ignores it. When that frame is gone or shows a
  // document of another origin, nothing runs and the backend tells App::caller_left, later.
  // Answers false when no web view has the listener's label. Called on the event loop's thread.
  virtual bool deliver_to_webview(const bridge::Caller& listener, uint64_t callback_id,
                                  const nlohmann::json& payload) = 0;
  // Shows the window, raised above the others and with the keyboard focus, as far as the
  // desktop allows a program that the user has just launched again.
  virtual void bring_forward(std::string_view window_label) = 0;
  // The desktop's handlers on this platform.
  virtual Desktop& desktop() = 0;
  // Windows, web views and monitors as the built-in command groups see them; lives as long as
  // the backend.
  virtual ShellOps& shell_ops() = 0;
};

// The backend of the platform the program is built for: each backend defines it, and the build
// links one.
std::unique_ptr<Backend> make_backend(App& app);

}  // namespace keel
