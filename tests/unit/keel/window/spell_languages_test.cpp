#include "window/spell_languages.hpp"

#include <gtest/gtest.h>

namespace {

using keel::window::spell_languages;
using Names = std::vector<std::string_view>;
using Languages = std::vector<std::string>;

TEST(SpellLanguages, FromTheDesktopsLocaleNames) {
  const std::pair<Names, Languages> cases[] = {
      // What the C library derives from LANG=de_AT.UTF-8.
      {{"de_AT.UTF-8", "de_AT", "de.UTF-8", "de", "C"}, {"de_AT"}},
      // LANGUAGE=fr:en_GB with several languages in order.
      {{"fr", "en_GB.UTF-8", "en_GB", "en", "C"}, {"fr", "en_GB"}},
      // A bare language before a territory's variant keeps both.
      {{"pt", "pt_BR", "C"}, {"pt", "pt_BR"}},
      // Modifiers, territories in digits, three-letter languages.
      {{"sr_RS@latin", "es_419", "ast_ES.UTF-8", "ast"}, {"sr_RS", "es_419", "ast_ES"}},
      // No language at all.
      {{"C", "POSIX", "C.UTF-8"}, {}},
      {{}, {}},
      // Names that are no language are left out, not guessed at.
      {{"", "e", "EN", "english", "en_gb", "en_GBR", "de_D1", "../en", "en_US/x", "d e"}, {}},
      {{"en_US", "en_US.ISO-8859-1", "en_US"}, {"en_US"}},
  };
  for (const auto& [names, languages] : cases) {
    EXPECT_EQ(spell_languages(names), languages)
        << testing::PrintToString(Languages(names.begin(), names.end()));
  }
}

}  // namespace
