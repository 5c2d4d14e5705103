/*
 * Decides whether a URL may be opened by testing it against the "url" patterns of all scopes taken
 * together. A deny in one scope overrules an allow in another, and with no matching allow the
 * answer is an error.
 */
#include "keel/opener_scope.hpp"

#include <algorithm>
#include <string>

namespace keel {
namespace {

enum class Match { yes, no, malformed };

Match url_value_matches(const nlohmann::json& value, std::string_view url) {
  if (!value.is_object()) return Match::no;
  auto pattern_text = value.find("url");
  // An entry without a string "url" counts for neither side, unlike one whose pattern does not
  // compile.
  if (pattern_text == value.end() || !pattern_text->is_string()) return Match::no;
  auto pattern = Pattern::compile(pattern_text->get_ref<const std::string&>());
  if (!pattern) return Match::malformed;
  return pattern->matches(url) ? Match::yes : Match::no;
}

}  // namespace

std::optional<Error> check_open_url(std::string_view url, std::span<const GrantScope> scopes) {
  // A malformed pattern denies here but does not allow below, so a broken entry can only narrow
  // what may be opened.
  auto denies = [&](const nlohmann::json& value) {
    return url_value_matches(value, url) != Match::no;
  };
  auto allows = [&](const nlohmann::json& value) {
    return url_value_matches(value, url) == Match::yes;
  };
  bool denied = std::ranges::any_of(
      scopes, [&](const GrantScope& scope) { return std::ranges::any_of(scope.deny, denies); });
  bool allowed = std::ranges::any_of(
      scopes, [&](const GrantScope& scope) { return std::ranges::any_of(scope.allow, allows); });
  if (allowed && !denied) return std::nullopt;
  return Error{"Not allowed to open url " + std::string(url)};
}

}  // namespace keel
