#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "keel/error.hpp"
#include "keel/grants.hpp"

namespace keel::access {

// The form a scope's pattern text takes before it is compiled, to match texts given in one form.
using PatternForm = std::string (*)(std::string_view pattern);

// Whether some allow value's `key` member, as a wildcard pattern (after `form`, if any), matches
// the whole `text` and no deny value's does. A deny value that is not a valid pattern denies
// everything.
bool scope_admits(std::string_view key, std::string_view text, std::span<const GrantScope> scopes,
                  PatternForm form = nullptr);

// Whether the opener may open `url`, given its plug-in scope and the command scopes of the
// entries that let the call through. Every "url" value of an allow list is a wildcard pattern
// over the whole URL text; the URL may be opened when one of them matches it and no "url" value
// of a deny list does. A deny value that is not a valid pattern denies every URL, so that a
// mistyped deny never widens the scope. Nothing when the URL may be opened; else the error.
std::optional<Error> check_open_url(std::string_view url, std::span<const GrantScope> scopes);

}  // namespace keel::access
