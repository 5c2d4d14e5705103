#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "keel/app_origin.hpp"
#include "keel/grants.hpp"
#include "keel/url.hpp"

namespace keel {

// The shell's own command that hands a page the data queued on its channels; it runs without
// a grant.
inline constexpr std::string_view kChannelFetchCommand = "plugin:__keel|get_channel_data";
static_assert(kChannelFetchCommand.size() == 30);

// The page's error text for a request the check refused.
std::string not_allowed_message(std::string_view command);
// The page's error text for a request that passed the check but that no handler claimed.
std::string not_found_message(std::string_view command);

// Tells the shell's own pages from all others.
//
// A page is local when it has the scheme, host and port of the app-local origin. Where the shell
// serves its files on an http(s) origin ("http://keel.localhost"), a page is also local on
// http or https with the app-local host or with the host "<served scheme>.localhost", on any
// port: that is where the web engine serves them. Where the shell serves them on a scheme of its
// own ("keel://localhost"), http pages are never local: a loopback web server is not the shell.
class LocalOrigin {
 public:
  // An `app_origin` that does not parse makes every page remote.
  LocalOrigin(std::string_view app_origin, std::string_view served_scheme);
  static LocalOrigin of_this_platform() { return {kAppOrigin, kAppScheme}; }

  bool contains(const Url& page) const;

 private:
  std::optional<Url> origin_;
  bool served_over_http_ = false;
  std::string served_host_;  // "<served scheme>.localhost"
};

// Whether the sending frame's origin is that of its URL, or opaque (a sandboxed frame, a data:
// document), in which case the page is never local and no URL pattern is applied to it.
enum class FrameOrigin { of_url, opaque };

// Whether the sending page may count as local at all, or is remote whatever it loads.
enum class LocalContent { by_origin, never };

struct GrantCheck {
  enum class Verdict { dispatch, refused };
  Verdict verdict = Verdict::refused;
  // The entries that let the request through; empty when it needed no grant.
  std::vector<GrantEntry> entries;
};

// Decides, for every command request, whether it may run. Safe to call from any thread.
class GrantChecker {
 public:
  explicit GrantChecker(GrantTable table, LocalOrigin local = LocalOrigin::of_this_platform())
      : table_(std::move(table)), local_(std::move(local)) {}

  GrantCheck check(std::string_view command, std::string_view window, std::string_view webview,
                   const Url& page, FrameOrigin origin = FrameOrigin::of_url,
                   LocalContent local_content = LocalContent::by_origin) const;

  std::optional<GrantScope> plugin_scope(std::string_view plugin) const;
  std::optional<GrantScope> command_scope(uint64_t scope_id) const;

 private:
  mutable std::mutex mutex_;  // guards table_ for the lookups only
  const GrantTable table_;
  const LocalOrigin local_;
};

}  // namespace keel
