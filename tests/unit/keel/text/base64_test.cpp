/*
 * Tests a Base64 encoder and its strict decoder. The decoder accepts a text only if the encoder
 * would have written it, so each byte sequence has exactly one accepted form.
 */
#include "text/base64.hpp"

#include <gtest/gtest.h>

#include <cctype>

namespace {

using keel::text::from_base64;
using keel::text::to_base64;

std::vector<uint8_t> bytes_of(const std::string& text) {
  return {text.begin(), text.end()};
}

TEST(Base64, TheStandardsVectorsBothWays) {
  struct Case {
    std::string bytes, text;
  } cases[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
      {std::string("\xff\xfe\xfd\x00", 4), "//79AA=="},
      {"\xfb\xff\xbf", "+/+/"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(to_base64(bytes_of(c.bytes)), c.text) << c.text;
    EXPECT_EQ(from_base64(c.text), bytes_of(c.bytes)) << c.text;
  }
}

TEST(Base64, ReadsBackWhatItWrites) {
  // 1048577 is 3 * 349525 + 2, so the last group is a padded one.
  std::vector<uint8_t> bytes((1 << 20) + 1);
  // The shifted term changes every 512 bytes, which keeps the pattern from simply repeating.
  for (size_t i = 0; i < bytes.size(); ++i)
    bytes[i] = static_cast<uint8_t>(i * 131 + (i >> 9));
  EXPECT_EQ(from_base64(to_base64(bytes)), bytes);
}

TEST(Base64, ReadsNothingButWhatItWouldWrite) {
  // In "AB==" the two letters carry 12 bits, of which 8 make the byte. The last four are 0001 and
  // not zero, where the encoder would write "AA==".
  struct Case {
    const char* why;
    std::vector<std::string> texts;
  } cases[] = {
      {"not whole groups", {"A", "AA", "AAA", "AAAAA", "AA=", "AAAAA=="}},
      {"padding out of place",
       {"====", "A===", "=AAA", "AA=A", "AA==AA==", "AAA=AAAA", "AAAA===="}},
      {"bits left over", {"AB==", "AP==", "AAB=", "AAD="}},
      {"not the alphabet", {"AA-_", "AAA\n", " AAA", "AA\r\nAA=="}},
  };
  for (const auto& [why, texts] : cases) {
    for (const auto& text : texts)
      EXPECT_FALSE(from_base64(text)) << why << ": " << testing::PrintToString(text);
  }
  // Every other character, in each place of a group.
  for (int c = 0; c < 256; ++c) {
    // "=" is skipped as well, because "AAA=" is valid.
    if (std::isalnum(c) || c == '+' || c == '/' || c == '=') continue;
    for (size_t at = 0; at < 4; ++at) {
      std::string text = "AAAA";
      text[at] = static_cast<char>(c);
      EXPECT_FALSE(from_base64(text)) << testing::PrintToString(text);
    }
  }
}

}  // namespace
