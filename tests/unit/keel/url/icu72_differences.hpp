#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace keel_test {

// ICU 72 carries the UTS #46 data of Unicode 15.0; the test data follows later versions.
// Code points that ICU 72 disallows and the later data maps, ignores or newly assigns:
// an entry holding one of them must fail under ICU 72, and fails for no other reason.
struct Icu72Disallowed {
  char32_t first, last;
  const char* reason;
};
constexpr Icu72Disallowed kIcu72Disallowed[] = {
    {0x04C0, 0x04C0, "CYRILLIC LETTER PALOCHKA, now mapped to U+04CF"},
    {0x10A0, 0x10C5, "Georgian capital letters, now mapped to their lower-case forms"},
    {0x115F, 0x1160, "Hangul fillers, now ignored"},
    {0x17B4, 0x17B4, "KHMER VOWEL INHERENT AQ, now ignored"},
    {0x180E, 0x180E, "MONGOLIAN VOWEL SEPARATOR, now ignored"},
    {0x206B, 0x206B, "ACTIVATE SYMMETRIC SWAPPING, now ignored"},
    {0x2132, 0x2132, "TURNED CAPITAL F, now mapped to U+214E"},
    {0x2183, 0x2183, "ROMAN NUMERAL REVERSED ONE HUNDRED, now mapped to U+2184"},
    {0xFFA0, 0xFFA0, "HALFWIDTH HANGUL FILLER, now ignored"},
    {0x1D175, 0x1D175, "MUSICAL SYMBOL BEGIN TIE, now ignored"},
    {0x2F868, 0x2F868, "CJK compatibility ideograph, now mapped"},
    {0x2F874, 0x2F874, "CJK compatibility ideograph, now mapped"},
    {0x2F91F, 0x2F91F, "CJK compatibility ideograph, now mapped"},
    {0x2F95F, 0x2F95F, "CJK compatibility ideograph, now mapped"},
    {0x2F9BF, 0x2F9BF, "CJK compatibility ideograph, now mapped"},
    {0x32931, 0x32931, "CJK ideograph unassigned in Unicode 15.0"},
    {0x32B9A, 0x32B9A, "CJK ideograph unassigned in Unicode 15.0"},
};
// ICU 72 maps U+1E9E LATIN CAPITAL LETTER SHARP S to "ss"; the later data maps it to "ß".
constexpr std::pair<std::string_view, std::string_view> kIcu72SharpS[] = {
    {"FA\u1E9E.de", "fass.de"},
    {"FA\u1E9E.DE", "fass.de"},
    {"\u1E9E.com", "ss.com"},
    {"\u1E9E.foo.com", "ss.foo.com"},
};

inline std::u32string decode_utf8(std::string_view text) {
  std::u32string out;
  for (size_t i = 0; i < text.size();) {
    auto byte = static_cast<unsigned char>(text[i]);
    int length = byte < 0x80 ? 1 : byte < 0xe0 ? 2 : byte < 0xf0 ? 3 : 4;
    char32_t c = length == 1 ? byte : byte & (0x7f >> length);
    for (int k = 1; k < length && i + k < text.size(); ++k)
      c = (c << 6) | (text[i + k] & 0x3f);
    out += c;
    i += length;
  }
  return out;
}

// Whether `actual` (nothing: refused) is what ICU 72 gives for `input` where the later data
// expects something else.
inline bool differs_as_listed_for_icu72(std::string_view input,
                                        const std::optional<std::string>& actual) {
  for (const auto& [sharp_s, icu72] : kIcu72SharpS) {
    if (input == sharp_s) return actual == icu72;
  }
  if (actual) return false;
  for (char32_t c : decode_utf8(input)) {
    for (const auto& known : kIcu72Disallowed) {
      if (c >= known.first && c <= known.last) return true;
    }
  }
  return false;
}

}  // namespace keel_test
