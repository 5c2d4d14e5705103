#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "backend/backend.hpp"
#include "bridge/bridge.hpp"
#include "downloads/download_folder.hpp"
#include "engine/engine_folders.hpp"
#include "groups/channel_table.hpp"
#include "groups/event_hub.hpp"
#include "groups/resource_table.hpp"
#include "keel/context.hpp"
#include "keel/fatal.hpp"
#include "keel/grant_checker.hpp"
#include "keel/invocation.hpp"
#include "keel/plugin.hpp"
#include "places/base_directories.hpp"
#include "places/environment.hpp"
#include "site_permissions/site_permissions.hpp"
#include "window/popup.hpp"

namespace keel {

namespace testing {
struct AppTables;
}

// The running application's state: the context, the plug-ins and the command handler.
class App final : public Runtime {
 public:
  App(Context context, std::vector<std::unique_ptr<Plugin>> plugins, CommandHandler handler);

  const Context& context() const override { return context_; }
  std::optional<GrantScope> plugin_scope(std::string_view plugin) const override;
  std::optional<GrantScope> command_scope(uint64_t scope_id) const override;
  // Only while the application runs: the backend provides it.
  Desktop& desktop() override { return backend_->desktop(); }

  // The shell's own command groups, registered ahead of the builder's plug-ins.
  std::optional<Error> register_builtin_groups();
  // Initialises the builder's plug-ins in list order; the first failure ends the build.
  std::optional<Error> initialize_plugins();
  // Registered built-in groups, then the builder's plug-ins.
  std::vector<const Plugin*> plugins() const;
  // The plug-in that owns the commands "plugin:<name>|...", if any.
  Plugin* plugin(std::string_view name);
  // The plug-ins' page scripts, in plug-in order.
  std::vector<std::string> page_scripts() const;

  // Where the web engine keeps this app's data; an error when the identifier cannot name a
  // folder or the user's folders are unknown.
  Result<engine::EngineFolders> engine_folders() const {
    return engine::engine_folders(environment_, context_.config.identifier);
  }
  // The folder the save dialog of a download shows first; nothing when the user's folders are
  // unknown.
  std::optional<std::string> download_folder() const {
    return downloads::download_folder(environment_, context_.config.identifier);
  }
  // The program's own data folder ("appData" as pages name it), where the shell keeps what the
  // user answered; an error when the user's folders are unknown.
  Result<std::string> data_folder() const {
    return places::base_directory("appData", environment_, context_.config.identifier);
  }

  // The user's answers to permission prompts, kept in the data folder, once the event loop is
  // made; null when they cannot be kept (see site_permissions::kept_answers).
  site_permissions::SitePermissions* site_permissions() {
    return site_permissions_ ? &*site_permissions_ : nullptr;
  }

  const CommandHandler& handler() const { return handler_; }
  const GrantChecker& grant_checker() const { return grant_checker_; }
  bridge::Bridge& bridge() { return bridge_; }

  // Runs the whole application; returns only when building fails.
  Error run(std::unique_ptr<Backend> backend);

  // Calls a page callback registered through the bridge; see Backend::deliver_to_webview.
  bool deliver_to_webview(const bridge::Caller& listener, uint64_t callback_id,
                          const nlohmann::json& payload);

  // Called by the backend when the program is launched again while this process runs.
  void launched_again();
  // Called by the backend for every window it opens and closes; closing the last window that
  // keeps the program running (see window::keeps_program_running) ends the loop.
  void window_opened(window::WindowKind kind);
  void window_closed(window::WindowKind kind);
  // Called by the backend when the page in a web view goes, to another document or with its
  // web view: what the page held in the shell goes with it.
  void page_left(std::string_view webview_label);
  // Called by the backend when an iframe's document goes (the frame navigates or is removed)
  // while its page stays; `frame` is the frame id its calls carried.
  void frame_document_left(std::string_view webview_label, uint64_t frame);
  // Called by the backend when a delivery found the caller's document no longer shown in its
  // frame: the caller's listeners go, so that nothing more is sent for them.
  void caller_left(const bridge::Caller& caller);

 private:
  // Reads the per-page tables; defined only by keel's own tests and benchmarks.
  friend struct testing::AppTables;

  // A line on stderr for each window setting the backend would ignore.
  void warn_of_ignored_window_settings() const;
  void documents_left(const bridge::Departure& gone);

  Context context_;
  // What the built-in groups keep for pages; declared first, as the groups refer to it.
  places::ProcessEnvironment environment_;
  groups::EventHub events_{
      [this](const bridge::Caller& owner, uint64_t callback, const nlohmann::json& m) {
        return deliver_to_webview(owner, callback, m);
      }};
  groups::ResourceTable resources_;
  groups::ChannelTable channels_;
  std::vector<std::unique_ptr<Plugin>> builtin_groups_;
  std::vector<std::unique_ptr<Plugin>> plugins_;
  CommandHandler handler_;
  GrantChecker grant_checker_;
  bridge::Bridge bridge_;
  std::unique_ptr<Backend> backend_;
  std::optional<site_permissions::SitePermissions> site_permissions_;
  int open_windows_ = 0;
};

// Ends the program as one whose application could not be set up: the fatal report of
// "Failed to setup app: " and why.
[[noreturn]] void fail_setup(std::string_view why,
                             SourceLocation location = SourceLocation::current());

}  // namespace keel
