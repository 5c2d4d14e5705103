#include "bridge/json_reader.hpp"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

namespace {

using nlohmann::json;

std::optional<json> library_value(const std::string& text) {
  auto value = json::parse(text, nullptr, false);
  if (value.is_discarded()) return std::nullopt;
  return value;
}

// Equal values of the same types all the way down: a number read as signed where the library
// reads it unsigned would change what a handler sees. The one exception is "-0": see
// json_reader.hpp.
void expect_same(const json& ours, const json& library, bool negative_zero = false) {
  if (!negative_zero) {
    ASSERT_EQ(ours.type(), library.type()) << library.dump();
  }
  if (ours.is_structured()) {
    ASSERT_EQ(ours.size(), library.size());
    if (ours.is_object()) {
      for (const auto& [key, member] : library.items())
        expect_same(ours.at(key), member);
    } else {
      for (size_t i = 0; i < ours.size(); ++i)
        expect_same(ours[i], library[i]);
    }
  } else if (ours.is_number_float()) {
    EXPECT_EQ(ours.dump(), library.dump());
  } else {
    EXPECT_EQ(ours, library);
  }
}

std::string nested(size_t depth) {
  return std::string(depth, '[') + std::string(depth, ']');
}

TEST(JsonReader, AcceptsAndReadsWhatTheLibraryDoes) {
  const std::string texts[] = {
      // values, and what the SIMD parser refuses but the library reads
      "{\"name\":\"World\"}", " 7 ", "0", "-0", "5", "-3", "18446744073709551615",
      "18446744073709551616", "-9223372036854775808", "-9223372036854775809", "1E2", "1.5", "-0.0",
      "1e-400", "\"a\\u0000b\"", "\"\\ud83d\\ude00\"", "{\"a\":1,\"a\":2}",
      "{\"b\":[true,false,null],\"a\":{}}", "[]", nested(1500), "\"caf\xc3\xa9\"",
      // not JSON
      "", " ", "[1,]", "{\"a\"}", "[]x", "tru", "1e400", "\"\\ud800\"", "\"\\udc00\\ud800\"",
      "\"\xff\"", "\"\xed\xa0\x80\"", "\"\x01\"", "{'a':1}", "01", "NaN", nested(1500) + "]",
      std::string("\"a\0b\"", 5), "\"unterminated"};
  for (const auto& text : texts) {
    SCOPED_TRACE(text.substr(0, 40));
    auto ours = keel::bridge::read_json(text);
    auto library = library_value(text);
    ASSERT_EQ(ours.has_value(), library.has_value());
    if (ours) expect_same(*ours, *library, text == "-0");
  }
}

// Text with room after it is read where it lies, and a read must not see that room's bytes.
TEST(JsonReader, ReadsTextWithOrWithoutRoomAfterIt) {
  for (const std::string value : {"[1,2]", "{\"name\":\"padded text of some length\"}", "tru"}) {
    std::string roomy;
    roomy.reserve(value.size() + keel::bridge::kJsonReadPadding + 1);
    // What lies past the end could be the start of anything.
    roomy.assign(value.size() + keel::bridge::kJsonReadPadding, '1');
    roomy.assign(value);
    auto library = library_value(value);
    for (const std::string* text : std::initializer_list<const std::string*>{&value, &roomy}) {
      auto ours = keel::bridge::read_json(*text);
      ASSERT_EQ(ours.has_value(), library.has_value()) << value;
      if (ours) expect_same(*ours, *library);
    }
  }
}

}  // namespace
