/*
 * Runs the shared URL test data against the parser, the host setters and the conversion of domains
 * to ASCII. Each test loads a JSON file, skips strings that serve as comments where the data has
 * them, and gathers the mismatches of an entry into one reported failure, so a bad entry does not
 * hide the later ones. Domain results that differ only as listed for ICU 72 are counted apart from
 * passes. Each test prints its totals and requires that at least one entry was run.
 */
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "icu72_differences.hpp"
#include "keel/url.hpp"
#include "url_testdata.hpp"

namespace {

using nlohmann::json;

// Each field the data gives, compared with what the parsed URL reports.
std::vector<std::string> differences(const json& entry, const keel::Url& url) {
  const std::pair<const char*, std::string> fields[] = {
      {"href", std::string(url.href())},         {"origin", url.origin()},
      {"protocol", std::string(url.protocol())}, {"username", std::string(url.username())},
      {"password", std::string(url.password())}, {"host", std::string(url.host())},
      {"hostname", std::string(url.hostname())}, {"port", std::string(url.port())},
      {"pathname", std::string(url.pathname())}, {"search", std::string(url.search())},
      {"hash", std::string(url.hash())},
  };
  std::vector<std::string> found;
  for (const auto& [name, actual] : fields) {
    // Entries may leave fields out, and a field that is not given is not checked.
    if (!entry.contains(name)) continue;
    // Throws if the data holds something other than a string here, so malformed data cannot pass
    // unnoticed.
    const std::string& expected = entry[name].get_ref<const std::string&>();
    if (actual != expected) {
      found.push_back(std::string(name) + " is " + json(actual).dump() + ", expected " +
                      json(expected).dump());
    }
  }
  return found;
}

std::string report_of(const std::vector<std::string>& problems) {
  std::string report;
  for (const auto& problem : problems)
    report += "\n  " + problem;
  return report;
}

// Any name other than "host" goes to the hostname setter; the callers pass just these two names.
void set(keel::Url& url, std::string_view setter, std::string_view value) {
  if (setter == "host") {
    url.set_host(value);
  } else {
    url.set_hostname(value);
  }
}

TEST(UrlConformance, EveryEntryOfTheUrlTestData) {
  json data = keel_test::load_url_testdata("urltestdata.json");
  ASSERT_TRUE(data.is_array());
  int entries = 0, passed = 0;
  for (const json& entry : data) {
    if (entry.is_string()) continue;  // a comment
    ++entries;
    const std::string& input = entry["input"].get_ref<const std::string&>();
    // A base that is not a string means none was given. A base that was given but does not parse
    // leaves the URL empty too, which counts as a failure to parse.
    std::optional<keel::Url> base;
    if (entry["base"].is_string()) base = keel::Url::parse(entry["base"].get<std::string>());
    std::optional<keel::Url> url;
    if (!entry["base"].is_string() || base) url = keel::Url::parse(input, base ? &*base : nullptr);

    std::vector<std::string> problems;
    // The flag is absent from entries that should parse, so a missing one reads as false.
    if (entry.value("failure", false)) {
      if (url) problems.push_back("parsed as " + std::string(url->href()) + ", expected failure");
    } else if (!url) {
      problems.push_back("failed to parse");
    } else {
      problems = differences(entry, *url);
    }
    if (problems.empty()) {
      ++passed;
      continue;
    }
    // Records the failure and goes on with the next entry.
    ADD_FAILURE() << "input " << json(input).dump() << " base " << entry["base"].dump()
                  << report_of(problems);
  }
  std::cout << "urltestdata.json: " << passed << " of " << entries << " entries pass\n";
  EXPECT_GT(entries, 0);
}

TEST(UrlConformance, HostAndHostnameSettersOfTheSetterData) {
  json data = keel_test::load_url_testdata("setters_tests.json");
  int entries = 0, passed = 0;
  for (const char* setter : {"host", "hostname"}) {
    for (const json& entry : data[setter]) {
      ++entries;
      const std::string& href = entry["href"].get_ref<const std::string&>();
      const std::string& value = entry["new_value"].get_ref<const std::string&>();
      auto url = keel::Url::parse(href);
      // Stops the whole test, since the setter below needs a parsed URL to work on.
      ASSERT_TRUE(url) << href;
      set(*url, setter, value);
      // The expected object is compared field by field, so side effects on the port or href are
      // caught when the data lists them.
      auto problems = differences(entry["expected"], *url);
      if (problems.empty()) {
        ++passed;
        continue;
      }
      ADD_FAILURE() << setter << " " << json(value).dump() << " on " << href << report_of(problems);
    }
  }
  std::cout << "setters_tests.json, host and hostname: " << passed << " of " << entries
            << " entries pass\n";
  EXPECT_GT(entries, 0);
}

// The host a domain gives as the host of "https://INPUT/x", or nothing when refused.
std::optional<std::string> host_of_url_with(const std::string& domain) {
  auto url = keel::Url::parse("https://" + domain + "/x");
  if (!url) return std::nullopt;
  EXPECT_EQ(url->href(), "https://" + std::string(url->host()) + "/x") << domain;
  return std::string(url->host());
}

// The host a domain gives when set as the host or hostname of "https://x/x", or nothing when
// the URL keeps its old host.
std::optional<std::string> host_after_setting(std::string_view setter, const std::string& domain) {
  auto url = keel::Url::parse("https://x/x");
  set(*url, setter, domain);
  // An unchanged href is the sign of a refusal, so the starting host "x" must differ from the
  // hosts the data expects.
  if (url->href() == "https://x/x") return std::nullopt;
  EXPECT_EQ(url->href(), "https://" + std::string(url->host()) + "/x") << domain;
  return std::string(url->host());
}

// Each domain reaches the host parser by the three ways the browsers' tests try it; each must
// give the data's host, or refuse it, or differ as listed for ICU 72 with ICU 72's outcome.
TEST(UrlConformance, EveryDomainOfTheToAsciiData) {
  json data = keel_test::load_url_testdata("toascii.json");
  int entries = 0, passed = 0, known = 0;
  for (const json& entry : data) {
    if (entry.is_string()) continue;  // a comment
    ++entries;
    const std::string& input = entry["input"].get_ref<const std::string&>();
    std::optional<std::string> expected;
    // Null output means the domain must be refused. It stays an empty optional, which equals the
    // empty result of a refused attempt.
    if (!entry["output"].is_null()) expected = entry["output"].get<std::string>();

    const std::pair<const char*, std::optional<std::string>> ways[] = {
        {"URL", host_of_url_with(input)},
        {"host setter", host_after_setting("host", input)},
        {"hostname setter", host_after_setting("hostname", input)},
    };
    std::vector<std::string> problems;
    bool differs_for_icu72 = false;
    for (const auto& [way, actual] : ways) {
      if (actual == expected) continue;
      // Each way is judged by its own outcome, so one may match the data while another differs as
      // listed.
      if (keel_test::differs_as_listed_for_icu72(input, actual)) {
        differs_for_icu72 = true;
        continue;
      }
      problems.push_back(std::string(way) + " gives " +
                         (actual ? json(*actual).dump() : "failure"));
    }
    // An unlisted mismatch in one way fails the entry even if the others are fine. Otherwise the
    // entry counts once, as known if any way differed as listed and as passed if none did.
    if (!problems.empty()) {
      ADD_FAILURE() << "input " << json(input).dump() << ", expected "
                    << (expected ? json(*expected).dump() : "failure") << report_of(problems);
    } else if (differs_for_icu72) {
      ++known;
    } else {
      ++passed;
    }
  }
  std::cout << "toascii.json: " << passed << " of " << entries << " entries pass, " << known
            << " differ as listed for ICU 72\n";
  // Guards against data that loads but holds no entries, where the loop would report nothing
  // wrong.
  EXPECT_GT(entries, 0);
}

}  // namespace
