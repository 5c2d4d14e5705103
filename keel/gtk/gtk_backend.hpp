#pragma once

#include <webkit2/webkit2.h>

#include "app.hpp"
#include "backend.hpp"

namespace keel::detail {

// GTK 3 event loop and windows hosting WebKitGTK web views.
class GtkBackend final : public Backend {
 public:
  explicit GtkBackend(App& app) : app_(app) {}

  std::optional<Error> create_event_loop() override;
  int run_loop(std::function<void()> ready) override;
  void quit_loop(int status) override;
  std::optional<Error> create_window(const WindowConfig& window) override;

 private:
  App& app_;
  WebKitWebContext* web_context_ = nullptr;
  std::function<void()> ready_;
  int status_ = 0;
};

}  // namespace keel::detail
