#include <fnmatch.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "keel/pattern.hpp"

// Input: pattern, a NUL byte, text. Compiling and matching must neither crash nor take more
// than linear-times-pattern time; on short ASCII inputs the result must be the C library's.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  auto split = input.find('\0');
  auto source = input.substr(0, split);
  auto text = split == std::string_view::npos ? std::string_view() : input.substr(split + 1);

  auto pattern = keel::Pattern::compile(source);
  if (!pattern) return 0;
  if (pattern->source() != source) std::abort();
  bool matched = pattern->matches(text);

  auto is_plain_ascii = [](std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return c > 0 && c < 0x7F; });
  };
  // Short inputs only: the C library's matcher backtracks exponentially on many stars.
  if (source.size() + text.size() <= 48 && is_plain_ascii(source) && is_plain_ascii(text)) {
    bool expected = fnmatch(std::string(source).c_str(), std::string(text).c_str(), 0) == 0;
    if (matched != expected) std::abort();
  }
  return 0;
}
