#include <algorithm>
#include <iostream>
#include <optional>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "icu72_differences.hpp"
#include "keel/url.hpp"
#include "url/idna.hpp"
#include "url_testdata.hpp"

namespace {

using nlohmann::json;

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
  if (keel_test::differs_as_listed_for_icu72(input, actual)) {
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
