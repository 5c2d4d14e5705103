/*
 * Decides whether a text such as a URL falls within a set of grant scopes. Each scope value is
 * reduced to one of three outcomes, and the deny and allow lists then read the malformed outcome
 * in opposite ways. The verdict is taken over all scopes together, so a deny in one scope
 * overrides an allow in another.
 */
#include "access/scope.hpp"

#include <algorithm>
#include <string>

namespace keel::access {
namespace {

enum class Match { yes, no, malformed };

Match value_matches(const nlohmann::json& value, std::string_view key, std::string_view text,
                    PatternForm form) {
  // A value that is not an object, or has no string under `key`, counts as no pattern: it neither
  // allows nor denies.
  if (!value.is_object()) return Match::no;
  auto pattern_text = value.find(key);
  if (pattern_text == value.end() || !pattern_text->is_string()) return Match::no;
  const auto& written = pattern_text->get_ref<const std::string&>();
  auto pattern = Pattern::compile(form ? form(written) : written);
  if (!pattern) return Match::malformed;
  return pattern->matches(text) ? Match::yes : Match::no;
}

}  // namespace

bool scope_admits(std::string_view key, std::string_view text, std::span<const GrantScope> scopes,
                  PatternForm form) {
  auto denies = [&](const nlohmann::json& value) {
    return value_matches(value, key, text, form) != Match::no;
  };
  auto allows = [&](const nlohmann::json& value) {
    return value_matches(value, key, text, form) == Match::yes;
  };
  bool denied = std::ranges::any_of(
      scopes, [&](const GrantScope& scope) { return std::ranges::any_of(scope.deny, denies); });
  // With no scopes, or only empty allow lists, this stays false and nothing is admitted.
  bool allowed = std::ranges::any_of(
      scopes, [&](const GrantScope& scope) { return std::ranges::any_of(scope.allow, allows); });
  return allowed && !denied;
}

std::optional<Error> check_open_url(std::string_view url, std::span<const GrantScope> scopes) {
  if (scope_admits("url", url, scopes)) return std::nullopt;
  return Error{"Not allowed to open url " + std::string(url)};
}

}  // namespace keel::access
