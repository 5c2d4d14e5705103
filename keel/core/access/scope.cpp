#include "access/scope.hpp"

#include <algorithm>
#include <string>

namespace keel::access {
namespace {

enum class Match { yes, no, malformed };

Match value_matches(const nlohmann::json& value, std::string_view key, std::string_view text) {
  if (!value.is_object()) return Match::no;
  auto pattern_text = value.find(key);
  if (pattern_text == value.end() || !pattern_text->is_string()) return Match::no;
  auto pattern = Pattern::compile(pattern_text->get_ref<const std::string&>());
  if (!pattern) return Match::malformed;
  return pattern->matches(text) ? Match::yes : Match::no;
}

}  // namespace

bool scope_admits(std::string_view key, std::string_view text, std::span<const GrantScope> scopes) {
  auto denies = [&](const nlohmann::json& value) {
    return value_matches(value, key, text) != Match::no;
  };
  auto allows = [&](const nlohmann::json& value) {
    return value_matches(value, key, text) == Match::yes;
  };
  bool denied = std::ranges::any_of(
      scopes, [&](const GrantScope& scope) { return std::ranges::any_of(scope.deny, denies); });
  bool allowed = std::ranges::any_of(
      scopes, [&](const GrantScope& scope) { return std::ranges::any_of(scope.allow, allows); });
  return allowed && !denied;
}

std::optional<Error> check_open_url(std::string_view url, std::span<const GrantScope> scopes) {
  if (scope_admits("url", url, scopes)) return std::nullopt;
  return Error{"Not allowed to open url " + std::string(url)};
}

}  // namespace keel::access
