/*
 * Decides whether a command sent by a web page may run, using a table of grants resolved
 * beforehand. The page is first classed as local or not by comparing its URL with the
 * application's own origin. The command is then looked up among the denied and the allowed ones,
 * and the entries that fit the sender go back to the caller with the verdict. The denied, allowed
 * and scope lookups share one mutex.
 */
#include "keel/grant_checker.hpp"

#include <algorithm>

namespace keel {
namespace {

bool is_http(std::string_view scheme) {
  return scheme == "http" || scheme == "https";
}

// An empty list matches nothing, so an entry with neither window nor web-view patterns fits no
// sender.
bool any_matches(const std::vector<Pattern>& patterns, std::string_view text) {
  return std::ranges::any_of(patterns, [&](const Pattern& p) { return p.matches(text); });
}

// What an entry is compared with: the sending page as classified, and its labels.
struct Sender {
  bool local;
  const Url* remote_page;  // null for a local page or an opaque origin
  std::string_view window;
  std::string_view webview;
};

bool entry_matches(const GrantEntry& entry, const Sender& sender) {
  if (entry.context.kind == GrantContext::Kind::local) {
    if (!sender.local) return false;
  } else if (!sender.remote_page || !entry.context.remote_url ||
             !entry.context.remote_url->matches(sender.remote_page->href())) {
    return false;
  }
  return any_matches(entry.webviews, sender.webview) || any_matches(entry.windows, sender.window);
}

}  // namespace

std::string not_allowed_message(std::string_view command) {
  return "Command " + std::string(command) + " not allowed by ACL";
}

std::string not_found_message(std::string_view command) {
  return "Command " + std::string(command) + " not found";
}

// served_over_http_ is computed from origin_, so origin_ must be declared before it in the class.
// A served scheme of "app" would give the host "app.localhost".
LocalOrigin::LocalOrigin(std::string_view app_origin, std::string_view served_scheme)
    : origin_(Url::parse(app_origin)),
      served_over_http_(origin_ && is_http(origin_->scheme())),
      served_host_(std::string(served_scheme) + ".localhost") {}

bool LocalOrigin::contains(const Url& page) const {
  if (!origin_) return false;
  auto host = page.hostname();
  if (page.scheme() == origin_->scheme() && host == origin_->hostname() &&
      page.port() == origin_->port()) {
    return true;
  }
  return served_over_http_ && is_http(page.scheme()) &&
         (host == origin_->hostname() || host == served_host_);
}

GrantCheck GrantChecker::check(std::string_view command, std::string_view window,
                               std::string_view webview, const Url& page, FrameOrigin origin,
                               LocalContent local_content) const {
  bool local = local_content == LocalContent::by_origin && origin == FrameOrigin::of_url &&
               local_.contains(page);
  if (!command.starts_with("plugin:") && local && !table_.program_grants_present) {
    return {GrantCheck::Verdict::dispatch, {}};
  }
  if (command == kChannelFetchCommand) return {GrantCheck::Verdict::dispatch, {}};

  // An opaque origin is not local and gets no page URL either, so no entry can match it.
  Sender sender{local, local || origin == FrameOrigin::opaque ? nullptr : &page, window, webview};
  GrantCheck result;
  std::lock_guard lock(mutex_);
  // A denial here does not look at the sender: one denied entry blocks the command for all
  // windows, whatever else allows it.
  if (table_.denied.contains(command)) return result;
  auto allowed = table_.allowed.find(command);
  if (allowed == table_.allowed.end()) return result;
  for (const auto& entry : allowed->second) {
    // All matching entries are kept, not just the first, because each may carry its own scope id.
    if (entry_matches(entry, sender)) result.entries.push_back(entry);
  }
  if (!result.entries.empty()) result.verdict = GrantCheck::Verdict::dispatch;
  return result;
}

std::optional<GrantScope> GrantChecker::plugin_scope(std::string_view plugin) const {
  std::lock_guard lock(mutex_);
  auto scope = table_.plugin_scopes.find(plugin);
  if (scope == table_.plugin_scopes.end()) return std::nullopt;
  // The scope is copied while the lock is held, so the caller's value does not depend on the table
  // afterwards.
  return scope->second;
}

std::optional<GrantScope> GrantChecker::command_scope(uint64_t scope_id) const {
  std::lock_guard lock(mutex_);
  auto scope = table_.command_scopes.find(scope_id);
  if (scope == table_.command_scopes.end()) return std::nullopt;
  return scope->second;
}

}  // namespace keel
