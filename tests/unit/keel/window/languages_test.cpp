#include "window/languages.hpp"

#include <gtest/gtest.h>

namespace {

using keel::window::language_tag;
using keel::window::preferred_languages;
using keel::window::spell_languages;
using Names = std::vector<std::string_view>;
using Tags = std::vector<std::string>;

TEST(Languages, ALocaleNameAsALanguageTag) {
  const std::pair<std::string_view, std::optional<std::string>> cases[] = {
      {"en_US.UTF-8", "en-US"},
      {"de_DE@euro", "de-DE"},
      {"de_DE.ISO-8859-15@euro", "de-DE"},
      {"pt_BR", "pt-BR"},
      {"pt", "pt"},
      {"sr_RS@latin", "sr-Latn-RS"},
      {"sr_RS.UTF-8@latin", "sr-Latn-RS"},
      {"uz_UZ@cyrillic", "uz-Cyrl-UZ"},
      {"ks_IN@devanagari", "ks-Deva-IN"},
      {"ca_ES@valencia", "ca-ES-valencia"},
      {"es_419", "es-419"},
      {"ast_ES.UTF-8", "ast-ES"},
      {"tt_RU@iqtelif", "tt-RU"},
      // No language at all.
      {"C", std::nullopt},
      {"POSIX", std::nullopt},
      {"C.UTF-8", std::nullopt},
      {"C.utf8", std::nullopt},
      {"", std::nullopt},
      // Names that are no language are left out, not guessed at.
      {"e", std::nullopt},
      {"EN", std::nullopt},
      {"english", std::nullopt},
      {"en_gb", std::nullopt},
      {"en_GBR", std::nullopt},
      {"de_D1", std::nullopt},
      {"../en", std::nullopt},
      {"en_US/x", std::nullopt},
      {"d e", std::nullopt},
      {"en-US", std::nullopt},
      {"@latin", std::nullopt},
  };
  for (const auto& [name, tag] : cases) {
    EXPECT_EQ(language_tag(name), tag) << name;
  }
}

TEST(Languages, TheUsersLanguagesFromTheDesktopsLocaleNames) {
  // As the C library lists them: LANGUAGE's list first, then the locale, each name followed by
  // its shorter forms, and "C" last.
  const std::pair<Names, Tags> cases[] = {
      // LANG=de_AT.UTF-8
      {{"de_AT.UTF-8", "de_AT", "de.UTF-8", "de", "C"}, {"de-AT"}},
      // LANGUAGE=fr:en_GB
      {{"fr", "en_GB.UTF-8", "en_GB", "en", "C"}, {"fr", "en-GB"}},
      // LANGUAGE=pt_BR:pt:en with LANG=pt_BR.UTF-8
      {{"pt_BR", "pt", "en", "C"}, {"pt-BR", "en"}},
      // A bare language before a territory's variant keeps both.
      {{"pt", "pt_BR", "C"}, {"pt", "pt-BR"}},
      {{"sr_RS@latin", "sr_RS", "sr@latin", "sr", "C"}, {"sr-Latn-RS", "sr-RS"}},
      {{"en_US", "en_US.ISO-8859-1", "en_US"}, {"en-US"}},
      // No language: the C locale of a minimal install, an empty LANGUAGE, nothing at all.
      {{"C.UTF-8", "C"}, {"en-US"}},
      {{"C", "POSIX"}, {"en-US"}},
      {{""}, {"en-US"}},
      {{}, {"en-US"}},
      // A LANGUAGE list whose names are all unusable.
      {{"english", "EN", "C"}, {"en-US"}},
  };
  for (const auto& [names, tags] : cases) {
    EXPECT_EQ(preferred_languages(names), tags)
        << testing::PrintToString(Tags(names.begin(), names.end()));
  }
}

TEST(Languages, SpellCheckingFollowsTheSameList) {
  const std::pair<Tags, Tags> cases[] = {
      {{"de-AT"}, {"de_AT"}},
      {{"en-US"}, {"en_US"}},
      {{"fr", "en-GB"}, {"fr", "en_GB"}},
      {{"pt", "pt-BR"}, {"pt", "pt_BR"}},
      {{"sr-Latn-RS", "sr-RS"}, {"sr_RS"}},
      {{"ca-ES-valencia", "es-419"}, {"ca_ES", "es_419"}},
      {{"sr-Latn"}, {"sr"}},
      {{}, {}},
  };
  for (const auto& [tags, languages] : cases) {
    EXPECT_EQ(spell_languages(tags), languages) << testing::PrintToString(tags);
  }
}

}  // namespace
