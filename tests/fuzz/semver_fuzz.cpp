#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "keel/semver.hpp"

// A version that parses must print back to the same text and parse to the same value.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto version = keel::SemVer::parse(text);
  if (!version) return 0;
  if (version->to_string() != text) std::abort();
  auto again = keel::SemVer::parse(version->to_string());
  if (!again || *again != *version) std::abort();
  return 0;
}
