#include <gtest/gtest.h>

#include "text/utf8.hpp"

namespace {

TEST(Utf16Prefix, CutsBetweenCharactersWithinTheUnits) {
  struct Case {
    std::string_view text;
    size_t units;
    std::string_view kept;
  };
  for (auto [text, units, kept] : std::initializer_list<Case>{
           {"Corvane", 127, "Corvane"},
           {"Corvane", 3, "Cor"},
           {"Corvane", 0, ""},
           {"\u00e9t\u00e9", 2, "\u00e9t"},            // two bytes, one unit each
           {"\u65e5\u672c\u8a9e", 2, "\u65e5\u672c"},  // three bytes, one unit each
           {"a\U0001F600b", 2, "a"},                   // a pair is never cut in half
           {"a\U0001F600b", 3, "a\U0001F600"},
           {"a\xff\xfe"
            "b",
            2, "a\xff"},  // each ill-formed run is one
       }) {
    EXPECT_EQ(keel::text::utf16_prefix(text, units), kept) << text << " in " << units;
  }
}

}  // namespace
