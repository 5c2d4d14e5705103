#pragma once

#include <cctype>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

namespace keel_test {

// Browsers hand the URL parser scalar values: a lone UTF-16 surrogate in the test data
// reaches it as U+FFFD. JSON parsers refuse lone surrogates, so they are replaced first.
inline std::string replace_lone_surrogates(const std::string& text) {
  auto surrogate_at = [&](size_t i, char first, char last) {
    if (i + 6 > text.size() || text[i] != '\\' || text[i + 1] != 'u') return false;
    char a = static_cast<char>(std::tolower(text[i + 2]));
    char b = static_cast<char>(std::tolower(text[i + 3]));
    return a == 'd' && b >= first && b <= last;
  };
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 >= text.size()) {
      out += text[i];
      continue;
    }
    bool high = surrogate_at(i, '8', 'b');
    if (high && surrogate_at(i + 6, 'c', 'f')) {
      out.append(text, i, 12);
      i += 11;
    } else if (high || surrogate_at(i, 'c', 'f')) {
      out += "\\uFFFD";
      i += 5;
    } else {
      out.append(text, i, 2);  // any other escape, kept whole so "\\\\" is not misread
      i += 1;
    }
  }
  return out;
}

// A file of the URL conformance data (tests/data/url); a missing file fails its test.
inline nlohmann::json load_url_testdata(const std::string& name) {
  std::string path = std::string(CORVANE_TESTDATA_DIR) + "/url/" + name;
  std::ifstream file(path, std::ios::binary);
  if (!file) throw std::runtime_error("cannot read " + path);
  std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  return nlohmann::json::parse(replace_lone_surrogates(text));
}

}  // namespace keel_test
