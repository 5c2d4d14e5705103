#pragma once

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "backend.hpp"
#include "keel/context.hpp"
#include "keel/invocation.hpp"
#include "keel/plugin.hpp"

namespace keel::detail {

// The running application's state: the context, the plug-ins and the command handler.
class App final : public Runtime {
 public:
  App(Context context, std::vector<std::unique_ptr<Plugin>> plugins, CommandHandler handler);

  const Context& context() const override { return context_; }
  std::optional<GrantScope> plugin_scope(std::string_view plugin) const override;
  std::optional<GrantScope> command_scope(uint64_t scope_id) const override;

  // The shell's own command groups, registered ahead of the builder's plug-ins.
  std::optional<Error> register_builtin_groups();
  // Initialises the builder's plug-ins in list order; the first failure ends the build.
  std::optional<Error> initialize_plugins();
  // Registered built-in groups, then the builder's plug-ins.
  std::vector<const Plugin*> plugins() const;

  const CommandHandler& handler() const { return handler_; }

  // Runs the whole application; returns only when building fails.
  Error run(std::unique_ptr<Backend> backend);

  // Called by the backend; closing the last window ends the loop.
  void window_opened() { ++open_windows_; }
  void window_closed();

 private:
  Context context_;
  std::vector<std::unique_ptr<Plugin>> builtin_groups_;
  std::vector<std::unique_ptr<Plugin>> plugins_;
  CommandHandler handler_;
  std::unique_ptr<Backend> backend_;
  int open_windows_ = 0;
};

}  // namespace keel::detail
