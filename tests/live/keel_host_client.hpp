#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace live {

// The keel_host test program with one window, driven over its stdin and stdout.
class KeelHost {
 public:
  // `files`: app-local path and file content pairs that stand in for the program's own files;
  // `channel`: how the page's bridge channel is answered, "late" or "none" ("" as the program
  // does).
  KeelHost(const std::string& label, const std::string& address,
           const std::vector<std::pair<std::string, std::string>>& files = {},
           const std::string& channel = "");
  ~KeelHost();
  KeelHost(const KeelHost&) = delete;
  KeelHost& operator=(const KeelHost&) = delete;

  // Waits until a page whose address starts with `prefix` has finished loading.
  void wait_loaded(const std::string& prefix,
                   std::chrono::milliseconds timeout = std::chrono::seconds(30));
  // Waits for the next event line of that name and returns it.
  nlohmann::json wait_event(const std::string& name,
                            std::chrono::milliseconds timeout = std::chrono::seconds(30));
  // Runs a function body in the main frame (it may await) and returns its JSON value.
  nlohmann::json run(const std::string& script,
                     std::chrono::milliseconds timeout = std::chrono::seconds(30));
  // The same in the main frame of the web view of that label (a popup's).
  nlohmann::json run_in(const std::string& webview, const std::string& script,
                        std::chrono::milliseconds timeout = std::chrono::seconds(30));
  // Sends an event to a page callback of the frame `frame` showing a document of `origin`, as
  // the shell does; false when no web view has the label.
  bool deliver(const std::string& webview, uint64_t frame, const std::string& origin,
               uint64_t callback, const nlohmann::json& payload);
  // Has the desktop's network monitor report a change, as the desktop does.
  void network_changed(bool available);
  // The web view's spell checking: {"enabled": ..., "languages": [...]}.
  nlohmann::json spelling();
  // The text of the widget of that name in any of the host's windows or menus and whether it is
  // shown, with its title when it is a window; null without one.
  nlohmann::json widget(const std::string& name);
  // That boolean setting of the window's web view ("enable-webrtc"); null for no such setting.
  nlohmann::json setting(const std::string& name);
  // Chooses the shown menu item of that widget name as a click would; false when none is shown.
  bool choose_menu_item(const std::string& name);
  // Has the window's web view go to `address` as a typed address or a dropped file does, through
  // the engine's own call for it.
  void load(const std::string& address);
  // Clicks the button of that name in any of the host's windows; false without one.
  bool click(const std::string& name);
  // How the next save dialog of a download is answered: the path chosen, or cancelled.
  void save_as(const std::optional<std::string>& path);
  // How the next permission prompt is answered: allowed, denied, or closed unanswered.
  void answer_permission(std::optional<bool> allowed);
  // The questions of the permission prompts so far, in order.
  std::vector<std::string> prompts();
  // What pages hold in the shell now: {"listeners": n, "resources": n, "channels": n}.
  nlohmann::json holdings();
  std::string stderr_text() const;
  pid_t pid() const { return pid_; }
  // The host's exit status once it ends within `timeout`; nothing while it runs.
  std::optional<int> wait_exit(std::chrono::milliseconds timeout);

 private:
  nlohmann::json request(nlohmann::json message, std::chrono::milliseconds timeout);
  nlohmann::json next_line(std::chrono::steady_clock::time_point deadline);

  pid_t pid_ = -1;
  std::optional<int> status_;
  int to_host_ = -1;
  int from_host_ = -1;
  std::string pending_;
  std::string scratch_;
  int next_id_ = 1;
};

}  // namespace live
