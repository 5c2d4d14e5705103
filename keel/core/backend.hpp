#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "keel/config.hpp"
#include "keel/error.hpp"

namespace keel::detail {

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
};

}  // namespace keel::detail
