#include <iostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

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
    if (!entry.contains(name)) continue;
    const std::string& expected = entry[name].get_ref<const std::string&>();
    if (actual != expected) {
      found.push_back(std::string(name) + " is " + json(actual).dump() + ", expected " +
                      json(expected).dump());
    }
  }
  return found;
}

TEST(UrlConformance, EveryEntryOfTheUrlTestData) {
  json data = keel_test::load_url_testdata("urltestdata.json");
  ASSERT_TRUE(data.is_array());
  int entries = 0, passed = 0;
  for (const json& entry : data) {
    if (entry.is_string()) continue;  // a comment
    ++entries;
    const std::string& input = entry["input"].get_ref<const std::string&>();
    std::optional<keel::Url> base;
    if (entry["base"].is_string()) base = keel::Url::parse(entry["base"].get<std::string>());
    std::optional<keel::Url> url;
    if (!entry["base"].is_string() || base) url = keel::Url::parse(input, base ? &*base : nullptr);

    std::vector<std::string> problems;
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
    std::string report;
    for (const auto& problem : problems)
      report += "\n  " + problem;
    ADD_FAILURE() << "input " << json(input).dump() << " base " << entry["base"].dump() << report;
  }
  std::cout << "urltestdata.json: " << passed << " of " << entries << " entries pass\n";
  EXPECT_GT(entries, 0);
}

}  // namespace
