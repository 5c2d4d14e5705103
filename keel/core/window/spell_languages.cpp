/*
 * Picks spell checking languages straight from locale names. language_of cuts each name to its
 * language and optional territory, or to nothing when it is malformed, and spell_languages adds
 * what is left in order unless an earlier entry covers it. There is no fallback, so the result can
 * be empty.
 */
#include "spell_languages.hpp"

#include <algorithm>

namespace keel::window {
namespace {

// Locale names are ASCII whatever the user's language.
bool made_of(std::string_view text, char first, char last) {
  return std::all_of(text.begin(), text.end(), [=](char c) { return c >= first && c <= last; });
}

// "ll" or "lll", then optionally "_CC" or "_999"; the locale's codeset and modifier are cut.
std::string_view language_of(std::string_view name) {
  name = name.substr(0, name.find_first_of(".@"));
  auto underscore = name.find('_');
  auto language = name.substr(0, underscore);
  if (language.size() < 2 || language.size() > 3 || !made_of(language, 'a', 'z')) return {};
  if (underscore == std::string_view::npos) return name;
  auto territory = name.substr(underscore + 1);
  bool letters = territory.size() == 2 && made_of(territory, 'A', 'Z');
  bool digits = territory.size() == 3 && made_of(territory, '0', '9');
  return letters || digits ? name : std::string_view{};
}

}  // namespace

std::vector<std::string> spell_languages(std::span<const std::string_view> locale_names) {
  std::vector<std::string> languages;
  for (auto name : locale_names) {
    auto language = language_of(name);
    if (language.empty()) continue;
    // With "de_AT" kept, a later "de" is covered but "de_DE" is not; "de" followed by "de_AT"
    // keeps both.
    bool covered = std::any_of(languages.begin(), languages.end(), [&](const std::string& kept) {
      return kept == language || (language.find('_') == std::string_view::npos &&
                                  kept.starts_with(std::string(language) + "_"));
    });
    if (!covered) languages.emplace_back(language);
  }
  return languages;
}

}  // namespace keel::window
