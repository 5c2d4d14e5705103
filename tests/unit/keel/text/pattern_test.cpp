#include "keel/pattern.hpp"

#include <fnmatch.h>

#include <random>
#include <string>

#include <gtest/gtest.h>

namespace {

bool matches(std::string_view pattern, std::string_view text) {
  auto compiled = keel::Pattern::compile(pattern);
  EXPECT_TRUE(compiled) << pattern;
  return compiled && compiled->matches(text);
}

TEST(Pattern, MatchesTheWholeTextByStarsQuestionMarksSetsAndEscapes) {
  struct Case {
    const char* pattern;
    const char* text;
    bool expected;
  };
  const std::string many_a(64, 'a');
  const Case cases[] = {
      {"main", "main", true},
      {"main", "Main", false},
      {"main", "main2", false},
      {"main", "mai", false},
      {"", "", true},
      {"", "a", false},
      {"*", "", true},
      {"*", "any/thing at all", true},
      {"https://*", "https://example.test/a/b?c#d", true},
      {"https://*", "http://example.test/", false},
      {"mailto:*", "mailto:", true},
      {"a*b*c", "a-b-b-c", true},
      {"a*b*c", "a-b-b-c-", false},
      {"*.txt", "dir/file.txt", true},
      {"?", "a", true},
      {"?", "", false},
      {"?", "ab", false},
      {"a?c", "a/c", true},
      {"[abc]", "b", true},
      {"[abc]", "d", false},
      {"[a-cx-z]", "y", true},
      {"[a-cx-z]", "d", false},
      {"[!a-c]", "d", true},
      {"[!a-c]", "b", false},
      {"[^a-c]", "d", true},
      {"[]]", "]", true},
      {"[!]]", "]", false},
      {"[!]]", "a", true},
      {"[]-a]", "^", true},
      {"[a-]", "-", true},
      {"[-a]", "-", true},
      {"[c-a]", "b", false},
      {"[*?]", "*", true},
      {"[*?]", "a", false},
      {"\\*", "*", true},
      {"\\*", "a", false},
      {"[\\]]", "]", true},
      {"a*a*a*a*a*a*a*a*b", many_a.c_str(), false},
      {"*a*b", "xaxbxab", true},
      // A character is a code point: "?" takes all of "é" and "日", and classes hold code points.
      {"caf?", "caf\xC3\xA9", true},
      {"caf??", "caf\xC3\xA9", false},
      {"?\xE6\x9C\xAC", "\xE6\x97\xA5\xE6\x9C\xAC", true},
      {"[\xC3\xA0-\xC3\xBF]", "\xC3\xA9", true},
      {"[!\xC3\xA9]", "\xC3\xA9", false},
      // Ill-formed text sequences are characters of their own: "?" and "*" take them, and only
      // negated classes admit them.
      {"a?b",
       "a\xFF"
       "b",
       true},
      {"a?b",
       "a\xE6\x97"
       "b",
       true},
      {"a*", "a\xC3", true},
      {"[!a]", "\xFF", true},
      {"[\x01-\xF4\x8F\xBF\xBF]", "\xFF", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(matches(c.pattern, c.text), c.expected) << c.pattern << " against " << c.text;
  }
}

TEST(Pattern, RejectsMalformedPatterns) {
  for (const char* pattern :
       {"[", "[a", "a[b-", "[]", "[!]", "[^]", "[a-", "\\", "a\\", "[\\", "[[:alpha:]]", "[[=a=]]",
        "[[.a.]]", "[a-[:alpha:]]", "\xFF", "a\xC3", "\xED\xA0\x80", "\xC0\xAF"}) {
    EXPECT_FALSE(keel::Pattern::compile(pattern)) << pattern;
  }
}

TEST(Pattern, KeepsItsSource) {
  auto pattern = keel::Pattern::compile("http://*");
  ASSERT_TRUE(pattern);
  auto copy = *pattern;
  EXPECT_EQ(copy.source(), "http://*");
  EXPECT_TRUE(copy.matches("http://a"));
  // Moving copies, so the source stays usable.
  auto moved = std::move(copy);
  EXPECT_TRUE(moved.matches("http://b"));
  EXPECT_TRUE(copy.matches("http://c"));  // NOLINT(bugprone-use-after-move)
}

// Over ASCII, with the C library's matcher in the C locale and no flags, the two must agree on
// every pattern that compiles. Patterns that do not compile are skipped: the C library reads an
// unterminated "[" as a literal and a trailing "\" as matching nothing, where we refuse both.
TEST(Pattern, AgreesWithTheCLibrary) {
  static constexpr std::string_view kPatternAlphabet = "ab*?[]!-/^\\";
  static constexpr std::string_view kTextAlphabet = "ab*?[]!-/^\\";
  std::mt19937 random(20240611);
  auto random_string = [&](std::string_view alphabet, size_t max_length) {
    std::string s(std::uniform_int_distribution<size_t>(0, max_length)(random), ' ');
    for (auto& c : s)
      c = alphabet[std::uniform_int_distribution<size_t>(0, alphabet.size() - 1)(random)];
    return s;
  };
  int compared = 0;
  for (int i = 0; i < 20000; ++i) {
    auto source = random_string(kPatternAlphabet, 8);
    auto pattern = keel::Pattern::compile(source);
    if (!pattern) continue;
    for (int j = 0; j < 30; ++j) {
      auto text = random_string(kTextAlphabet, 8);
      bool expected = fnmatch(source.c_str(), text.c_str(), 0) == 0;
      ASSERT_EQ(pattern->matches(text), expected) << source << " against " << text;
      ++compared;
    }
  }
  // The comparison must not have been skipped away.
  EXPECT_GT(compared, 20000 * 30 / 4);
}

}  // namespace
