/*
 * Builds and runs the application, joining the grants, the plug-ins, the bridge and the platform
 * backend. run stores the backend first because later steps use it, then makes the event loop,
 * loads the kept site answers, initialises the built-in groups and the plug-ins, and creates the
 * configured windows from inside the loop. What the backend reports about pages, frames and
 * windows comes back through the later methods, which clear the per-page tables and count open
 * windows.
 */
#include "app.hpp"

#include <cstdlib>

#include "bridge/run_key.hpp"
#include "builtin_groups.hpp"
#include "keel/fatal.hpp"
#include "system/warn.hpp"
#include "window/another_launch.hpp"

namespace keel {

// Members are initialised in the order app.hpp declares them: context_ has to precede
// grant_checker_, which takes its grants, and grant_checker_ and handler_ have to precede bridge_,
// which is given both. The lookup lambda holds `this`, so the App must stay at one address.
App::App(Context context, std::vector<std::unique_ptr<Plugin>> plugins, CommandHandler handler)
    : context_(std::move(context)),
      plugins_(std::move(plugins)),
      handler_(std::move(handler)),
      grant_checker_(std::move(context_.grants)),  // the checker owns the table from here on
      bridge_(
          grant_checker_, [this](std::string_view name) { return plugin(name); }, handler_,
          bridge::make_run_key()) {}

std::optional<GrantScope> App::plugin_scope(std::string_view plugin) const {
  return grant_checker_.plugin_scope(plugin);
}

std::optional<GrantScope> App::command_scope(uint64_t scope_id) const {
  return grant_checker_.command_scope(scope_id);
}

std::optional<Error> App::register_builtin_groups() {
  static const nlohmann::json no_settings;
  // Dereferences backend_, so this must not be called before run has stored it.
  groups::GroupServices services{context_, backend_->shell_ops(), environment_, events_, resources_,
                                 channels_};
  for (auto& group : groups::make_builtin_groups(services)) {
    // A group joins the list only after it has initialised, so plugin() cannot find it during its
    // own initialize. On an error the failing group and those after it are destroyed on return.
    if (auto error = group->initialize(*this, no_settings)) return error;
    builtin_groups_.push_back(std::move(group));
  }
  return std::nullopt;
}

std::optional<Error> App::initialize_plugins() {
  static const nlohmann::json no_settings;
  for (auto& plugin : plugins_) {
    auto section = context_.config.plugins.find(std::string(plugin->name()));
    // A plug-in without a section in the configuration is given a null JSON value.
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

Plugin* App::plugin(std::string_view name) {
  // Built-in groups are searched first, so one of them wins over a builder's plug-in of the same
  // name.
  for (auto* list : {&builtin_groups_, &plugins_}) {
    for (auto& plugin : *list) {
      if (plugin->name() == name) return plugin.get();
    }
  }
  return nullptr;
}

std::vector<std::string> App::page_scripts() const {
  std::vector<std::string> scripts;
  for (const auto* plugin : plugins()) {
    if (!plugin->page_script().empty()) scripts.emplace_back(plugin->page_script());
  }
  return scripts;
}

Error App::run(std::unique_ptr<Backend> backend) {
  backend_ = std::move(backend);
  if (backend_->forward_to_running_instance()) std::exit(0);
  warn_of_ignored_window_settings();
  if (auto error = backend_->create_event_loop()) return *error;
  site_permissions_ = site_permissions::kept_answers(data_folder());
  if (auto error = register_builtin_groups()) return *error;
  if (auto error = initialize_plugins()) return *error;
  // run can no longer return an error from inside the loop, so a window that cannot be created
  // ends the process through fail_setup.
  int status = backend_->run_loop([this] {
    for (const auto& window : context_.config.app.windows) {
      if (!window.create) continue;
      if (auto error = backend_->create_window(window)) fail_setup(error->description);
    }
  });
  // std::exit does not unwind the stack, so an App held in a local variable is not destroyed here.
  std::exit(status);
}

void App::warn_of_ignored_window_settings() const {
  for (auto setting :
       ignored_window_settings(context_.config.app.windows, backend_->window_features())) {
    warn("the window setting \"" + std::string(setting) + "\" is ignored on this platform");
  }
}

bool App::deliver_to_webview(const bridge::Caller& listener, uint64_t callback_id,
                             const nlohmann::json& payload) {
  // Before run has stored a backend there is nothing to deliver to, and the answer is false.
  return backend_ && backend_->deliver_to_webview(listener, callback_id, payload);
}

void App::page_left(std::string_view webview_label) {
  documents_left({webview_label});
}

void App::frame_document_left(std::string_view webview_label, uint64_t frame) {
  documents_left({webview_label, frame});
}

// Both kinds of departure end here, so a new table that keeps things per page needs its drop added
// here.
void App::documents_left(const bridge::Departure& gone) {
  events_.drop(gone);
  resources_.drop(gone);
  channels_.drop(gone);
}

void App::launched_again() {
  auto open = backend_->shell_ops().window_labels();
  if (auto label = window::window_brought_forward(context_.config.app.windows, open)) {
    backend_->bring_forward(*label);
  }
}

// Only listeners go: the caller's resources and channels stay until its document is reported gone.
void App::caller_left(const bridge::Caller& caller) {
  events_.drop_caller(caller);
}

void App::window_opened(window::WindowKind kind) {
  if (window::keeps_program_running(kind)) ++open_windows_;
}

void App::window_closed(window::WindowKind kind) {
  // The kind is tested before the decrement, so a window must close with the kind it opened with.
  // With two counted windows and one uncounted popup the count is 2, and the second counted close
  // brings it to 0 and quits, even if the popup is still open.
  if (window::keeps_program_running(kind) && --open_windows_ == 0) backend_->quit_loop(0);
}

void fail_setup(std::string_view why, SourceLocation location) {
  fatal("Failed to setup app: " + std::string(why), location);
}

}  // namespace keel
