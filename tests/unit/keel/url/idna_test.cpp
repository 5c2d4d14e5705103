#include <algorithm>
#include <iostream>
#include <optional>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "keel/url.hpp"
#include "url/idna.hpp"
#include "url_testdata.hpp"

namespace {

using nlohmann::json;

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
const std::pair<std::string, std::string> kIcu72SharpS[] = {
    {"FA\u1E9E.de", "fass.de"},
    {"FA\u1E9E.DE", "fass.de"},
};

std::u32string decode_utf8(const std::string& text) {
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

const char* icu72_disallowed(const std::string& input) {
  for (char32_t c : decode_utf8(input)) {
    for (const auto& known : kIcu72Disallowed) {
      if (c >= known.first && c <= known.last) return known.reason;
    }
  }
  return nullptr;
}

bool is_ascii(const std::string& text) {
  return std::ranges::all_of(text, [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

struct Tally {
  int entries = 0, passed = 0, known = 0;
};

// Matches the expected output, or is one of the listed ICU 72 differences with ICU 72's
// own outcome.
void check(Tally& tally, const std::string& input, const std::optional<std::string>& expected,
           const std::optional<std::string>& actual) {
  ++tally.entries;
  if (actual == expected) {
    ++tally.passed;
    return;
  }
  for (const auto& [sharp_s, icu72] : kIcu72SharpS) {
    if (input == sharp_s && actual == icu72) {
      ++tally.known;
      return;
    }
  }
  if (!actual && icu72_disallowed(input)) {
    ++tally.known;
    return;
  }
  ADD_FAILURE() << "input " << json(input).dump() << ": got "
                << (actual ? json(*actual).dump() : "failure") << ", expected "
                << (expected ? json(*expected).dump() : "failure");
}

std::optional<std::string> expected_output(const json& entry) {
  if (entry["output"].is_null()) return std::nullopt;
  return entry["output"].get<std::string>();
}

void report(const char* what, const Tally& tally) {
  std::cout << "IdnaTestV2.json, " << what << ": " << tally.passed << " of " << tally.entries
            << " entries pass, " << tally.known << " differ as listed for ICU 72\n";
}

// The parser hands the adapter only non-ASCII domains: the URL Standard takes an ASCII
// domain as it is, lower-cased, so the data's outputs for ASCII inputs are not ToASCII's.
TEST(IdnaConformance, AdapterConvertsTheNonAsciiEntries) {
  json data = keel_test::load_url_testdata("IdnaTestV2.json");
  Tally tally;
  for (const json& entry : data) {
    if (entry.is_string()) continue;  // a comment
    const std::string& input = entry["input"].get_ref<const std::string&>();
    if (is_ascii(input)) continue;
    auto ascii = keel::url::idna::domain_to_ascii(input);
    if (ascii && ascii->empty()) ascii.reset();  // the URL Standard rejects an empty result
    check(tally, input, expected_output(entry), ascii);
  }
  report("adapter", tally);
  EXPECT_GT(tally.entries, 0);
}

TEST(IdnaConformance, UrlHostsMatchEveryEntry) {
  json data = keel_test::load_url_testdata("IdnaTestV2.json");
  Tally tally;
  for (const json& entry : data) {
    if (entry.is_string()) continue;
    const std::string& input = entry["input"].get_ref<const std::string&>();
    if (input.empty()) continue;  // "https:///x" would read "x" as the host
    auto url = keel::Url::parse("https://" + input + "/x");
    std::optional<std::string> host;
    if (url) host = std::string(url->hostname());
    check(tally, input, expected_output(entry), host);
  }
  report("URL hosts", tally);
  EXPECT_GT(tally.entries, 0);
}

}  // namespace
