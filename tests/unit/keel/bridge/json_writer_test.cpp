/*
 * Compares the JSON writer with nlohmann::json's own dump: the same value goes through both, and
 * the two texts must be equal byte for byte. library_text builds the expected text and written the
 * actual one, each with characters beyond ASCII either kept or escaped. One test runs a spread of
 * values and another moves special characters through different offsets. The last checks, against
 * text written out by hand, that output is added to a string that already holds something.
 */
#include "bridge/json_writer.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

using nlohmann::json;

using keel::bridge::NonAscii;

// What the writer must match byte for byte: the library's compact text with U+FFFD for
// ill-formed UTF-8, with characters beyond ASCII kept or escaped.
std::string library_text(const json& value, NonAscii non_ascii = NonAscii::kept) {
  // An indent of -1 selects the compact form, and the replace handler substitutes U+FFFD where the
  // library's default would throw on ill-formed UTF-8.
  return value.dump(-1, ' ', non_ascii == NonAscii::escaped, json::error_handler_t::replace);
}

std::string written(const json& value, NonAscii non_ascii = NonAscii::kept) {
  std::string out;
  keel::bridge::append_json(out, value, non_ascii);
  return out;
}

TEST(JsonWriter, WritesWhatTheLibraryWrites) {
  const std::string ill_formed[] = {"\xff",
                                    "a\xc3",
                                    "\xe2\x82",
                                    "\xed\xa0\x80",
                                    "\xf4\x90\x80\x80",
                                    "ok \xc0\xaf then",
                                    "\xe2\x82(\xf0\x9f\x98"};
  std::vector<json> values = {
      nullptr,
      true,
      false,
      0,
      -1,
      std::numeric_limits<int64_t>::min(),
      std::numeric_limits<uint64_t>::max(),
      1.5,
      1.0,
      -0.0,
      1e300,
      5e-324,
      std::numeric_limits<double>::quiet_NaN(),
      std::numeric_limits<double>::infinity(),
      "",
      "plain",
      "\"\\\b\f\n\r\t",
      std::string("nul \0 inside", 12),
      "\x01\x1f\x7f",
      "caf\xc3\xa9",
      "\xe2\x9c\x93 \xf0\x9f\x98\x80",
      json::array(),
      json::object(),
      json::array({1, "a", nullptr}),
      json{{"b", 1}, {"a\n", json{{"nested", json::array({json::object(), "x\"y"})}}}},
      json::binary({1, 2, 3})};
  for (const auto& text : ill_formed) {
    values.push_back(text);
    // Serving as key and as value, the text holds member names to the same replacement rule as
    // strings.
    values.push_back(json{{text, text}});
  }
  for (const auto& value : values) {
    SCOPED_TRACE(library_text(value));
    // json_text is called without a choice for characters beyond ASCII, so it has to match the
    // kept form.
    EXPECT_EQ(keel::bridge::json_text(value), library_text(value));
    EXPECT_EQ(written(value, NonAscii::escaped), library_text(value, NonAscii::escaped));
  }
}

// The writer looks at eight bytes at a time: every character that needs a look, at every place
// in and around a word, and at either end.
TEST(JsonWriter, FindsWhatNeedsALookWhereverItIs) {
  const std::string looked_at[] = {
      "\"",      "\\",       "\n",           std::string(1, '\0'), "\x1f",
      "\x7f",    "\xc3\xa9", "\xe2\x9c\x93", "\xf0\x9f\x98\x80",   "\xff",
      "\xe2\x9c"};
  for (const auto& special : looked_at) {
    // Offsets 0 to 16 cover each place in the first two words and the start of a third. With 7
    // before it, a two-byte character straddles the first word boundary.
    for (size_t before = 0; before < 17; ++before) {
      for (size_t after : {0, 1, 7, 8, 9}) {
        std::string text = std::string(before, 'a') + special + std::string(after, 'b');
        for (auto non_ascii : {NonAscii::kept, NonAscii::escaped}) {
          ASSERT_EQ(written(text, non_ascii), library_text(text, non_ascii))
              << before << " " << after;
        }
      }
    }
  }
}

TEST(JsonWriter, AppendsToWhatIsThere) {
  std::string out = "head:";
  keel::bridge::append_json(out, json{{"k", "v\xff"}});
  EXPECT_EQ(out, "head:{\"k\":\"v\xef\xbf\xbd\"}");
}

}  // namespace
