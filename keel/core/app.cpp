#include "app.hpp"

#include <cstdlib>

#include "builtin_groups.hpp"
#include "keel/fatal.hpp"
#include "runtime_folder.hpp"

namespace keel::detail {

App::App(Context context, std::vector<std::unique_ptr<Plugin>> plugins, CommandHandler handler)
    : context_(std::move(context)), plugins_(std::move(plugins)), handler_(std::move(handler)) {}

std::optional<GrantScope> App::plugin_scope(std::string_view plugin) const {
  auto found = context_.grants.plugin_scopes.find(plugin);
  if (found == context_.grants.plugin_scopes.end()) return std::nullopt;
  return found->second;
}

std::optional<GrantScope> App::command_scope(uint64_t scope_id) const {
  auto found = context_.grants.command_scopes.find(scope_id);
  if (found == context_.grants.command_scopes.end()) return std::nullopt;
  return found->second;
}

std::optional<Error> App::register_builtin_groups() {
  static const nlohmann::json no_settings;
  for (auto& group : make_builtin_groups()) {
    if (auto error = group->initialize(*this, no_settings)) return error;
    builtin_groups_.push_back(std::move(group));
  }
  return std::nullopt;
}

std::optional<Error> App::initialize_plugins() {
  static const nlohmann::json no_settings;
  for (auto& plugin : plugins_) {
    auto section = context_.config.plugins.find(std::string(plugin->name()));
    const auto& settings = section == context_.config.plugins.end() ? no_settings : section->second;
    if (auto error = plugin->initialize(*this, settings)) return error;
  }
  return std::nullopt;
}

std::vector<const Plugin*> App::plugins() const {
  std::vector<const Plugin*> all;
  for (const auto& group : builtin_groups_)
    all.push_back(group.get());
  for (const auto& plugin : plugins_)
    all.push_back(plugin.get());
  return all;
}

Error App::run(std::unique_ptr<Backend> backend) {
  backend_ = std::move(backend);
  if (auto error = apply_fixed_runtime_folder(context_.config.bundle.web_engine_install)) {
    fatal(error->description);
  }
  if (auto error = backend_->create_event_loop()) return *error;
  if (auto error = register_builtin_groups()) return *error;
  if (auto error = initialize_plugins()) return *error;
  int status = backend_->run_loop([this] {
    for (const auto& window : context_.config.app.windows) {
      if (!window.create) continue;
      if (auto error = backend_->create_window(window)) {
        fatal("Failed to setup app: " + error->description);
      }
    }
  });
  std::exit(status);
}

void App::window_closed() {
  if (--open_windows_ == 0) backend_->quit_loop(0);
}

}  // namespace keel::detail
