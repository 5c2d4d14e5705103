/*
 * Turns locale names into BCP 47 tags, and such tags into spell checker names. preferred_languages
 * runs each name through language_tag, drops those that yield nothing or that an earlier tag
 * covers, and adds a fallback so that its result is never empty. spell_languages expects tags in
 * their dash-separated form, not locale names. Both keep the order of their input.
 */
#include "window/languages.hpp"

#include <algorithm>

namespace keel::window {
namespace {

// Locale names are ASCII whatever the user's language.
bool made_of(std::string_view text, char first, char last) {
  // True for empty text too, so callers check the size as well.
  return std::all_of(text.begin(), text.end(), [=](char c) { return c >= first && c <= last; });
}

// The length also tells a territory from a four-letter script such as "Latn".
bool is_territory(std::string_view text) {
  return (text.size() == 2 && made_of(text, 'A', 'Z')) ||
         (text.size() == 3 && made_of(text, '0', '9'));
}

// The C library's modifiers that BCP 47 writes as a script or a variant subtag.
struct Modifier {
  std::string_view name;
  std::string_view script;
  std::string_view variant;
};
constexpr Modifier kModifiers[] = {
    {"latin", "Latn", ""},
    {"cyrillic", "Cyrl", ""},
    {"devanagari", "Deva", ""},
    {"valencia", "", "valencia"},
};

// The result points into the static table, so it stays valid; null means the modifier adds no
// subtag.
const Modifier* known_modifier(std::string_view name) {
  auto found = std::find_if(std::begin(kModifiers), std::end(kModifiers),
                            [&](const Modifier& modifier) { return modifier.name == name; });
  return found == std::end(kModifiers) ? nullptr : found;
}

}  // namespace

std::optional<std::string> language_tag(std::string_view locale_name) {
  auto at = locale_name.find('@');
  const Modifier* modifier =
      at == std::string_view::npos ? nullptr : known_modifier(locale_name.substr(at + 1));
  // Cuts at whichever of '@' and '.' comes first; npos is the largest value, so the minimum also
  // works when either is absent.
  auto name = locale_name.substr(0, std::min(at, locale_name.find('.')));
  auto underscore = name.find('_');
  auto language = name.substr(0, underscore);
  if (language.size() < 2 || language.size() > 3 || !made_of(language, 'a', 'z')) {
    return std::nullopt;
  }
  std::string_view territory;
  if (underscore != std::string_view::npos) {
    territory = name.substr(underscore + 1);
    // A malformed territory rejects the whole name instead of leaving the bare language: "de_at"
    // gives nothing.
    if (!is_territory(territory)) return std::nullopt;
  }
  std::string tag(language);
  // BCP 47 wants the script before the territory and the variant after it.
  for (auto subtag :
       {modifier ? modifier->script : "", territory, modifier ? modifier->variant : ""}) {
    if (!subtag.empty()) tag.append("-").append(subtag);
  }
  return tag;
}

std::vector<std::string> preferred_languages(std::span<const std::string_view> locale_names) {
  std::vector<std::string> tags;
  for (auto name : locale_names) {
    auto tag = language_tag(name);
    if (!tag) continue;
    // "de" after "de-AT", or "sr-Latn" after "sr-Latn-RS", adds nothing.
    bool covered = std::any_of(tags.begin(), tags.end(), [&](const std::string& kept) {
      // The dash keeps the match to whole subtags: "fil-PH" does not cover "fi".
      return kept == *tag || kept.starts_with(*tag + "-");
    });
    if (!covered) tags.push_back(std::move(*tag));
  }
  if (tags.empty()) tags.emplace_back(kFallbackLanguage);
  return tags;
}

std::vector<std::string> spell_languages(std::span<const std::string> language_tags) {
  std::vector<std::string> languages;
  for (std::string_view tag : language_tags) {
    auto dash = tag.find('-');
    std::string language(tag.substr(0, dash));
    // The subtags after the language: a script, a territory, variants; only the territory counts.
    while (dash != std::string_view::npos) {
      tag.remove_prefix(dash + 1);
      dash = tag.find('-');
      // In "sr-Latn-RS", "Latn" is passed over and "RS" ends the search with "sr_RS".
      if (auto subtag = tag.substr(0, dash); is_territory(subtag)) {
        language.append("_").append(subtag);
        break;
      }
    }
    if (std::find(languages.begin(), languages.end(), language) == languages.end()) {
      languages.push_back(std::move(language));
    }
  }
  return languages;
}

}  // namespace keel::window
