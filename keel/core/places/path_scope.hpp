#pragma once

#include <span>
#include <string>
#include <string_view>

#include "keel/error.hpp"
#include "keel/grants.hpp"
#include "places/paths.hpp"

namespace keel::places {

// How a scope judges a path that a page gives: its "path" values are wildcard patterns over the
// whole path, written as for the platform. A path is matched in one form whatever way it is
// written, so that no spelling of it escapes a deny value or reaches beyond an allow value;
// a path that a scope cannot judge that way is refused.
struct ScopePath {
  // What is opened: fully qualified, "." and ".." resolved, no repeated or trailing separator;
  // on Windows with "\" throughout, the drive letter in upper case and no "\\?\" prefix.
  std::string path;
  // What the patterns are matched against: `path`, on Windows with "/" for "\" and its letters
  // in upper case, as Windows compares names.
  std::string key;
};

// The path as a scope judges it, or why a scope cannot: a path that is not fully qualified
// (relative, "\a", "C:a"), that holds a NUL or, on Windows, a reserved character, or whose
// parts name something else than they read on Windows: a device ("NUL", "\\.\"), an alternate
// data stream ("a:b"), a part that Windows trims ("a."), or, unless `long_names` says that the
// system has given every part its long name, a part that may be a short 8.3 name ("PROGRA~1").
Result<ScopePath> scope_path(std::string_view path, paths::PathStyle style, bool long_names);

// A pattern of a scope in the form of scope_path's keys: on Windows "\" and "/" both stand for
// a separator (so a pattern takes no escapes; "[[]" matches a "["), and letters match in
// either case.
std::string scope_pattern(std::string_view pattern, paths::PathStyle style);

// The path to open when the "path" values of `scopes` admit `path` (an allow value matches and
// no deny value does); otherwise the error for the page.
Result<std::string> admitted_path(std::string_view path, std::span<const GrantScope> scopes,
                                  paths::PathStyle style, bool long_names);

// The same for a path of this system, whose short names are first given their long names where
// the system has them.
Result<std::string> admitted_path(std::string_view path, std::span<const GrantScope> scopes);

}  // namespace keel::places
