#pragma once

#include <memory>
#include <vector>

#include "keel/context.hpp"
#include "keel/error.hpp"
#include "keel/invocation.hpp"
#include "keel/plugin.hpp"

namespace keel {

// Assembles the shell: an ordered list of uniquely named plug-ins and one command handler.
class Builder {
 public:
  // Empty plug-in list; a handler that handles nothing.
  Builder();

  // A plug-in whose name is already listed replaces the older entry, which leaves the list.
  Builder& plugin(std::unique_ptr<Plugin> plugin);
  // Replaces the command handler.
  Builder& invoke_handler(CommandHandler handler);

  // Runs the application. Does not return while it runs: when its event loop ends the process
  // exits with the loop's status. Returns only when building the application fails.
  [[nodiscard]] Error run(Context context) &&;

  const std::vector<std::unique_ptr<Plugin>>& plugins() const { return plugins_; }
  const CommandHandler& invoke_handler() const { return handler_; }

 private:
  std::vector<std::unique_ptr<Plugin>> plugins_;
  CommandHandler handler_;
};

}  // namespace keel
