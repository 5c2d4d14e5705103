#include "bridge/run_key.hpp"

#include <array>
#include <cstdint>

#include "keel/fatal.hpp"
#include "system/random_bytes.hpp"

namespace keel::bridge {

std::string make_run_key() {
  std::array<uint8_t, 32> bits{};
  // Without a key the bridge cannot tell its own script from a page: no run without one.
  if (auto error = system::random_bytes(bits)) {
    fatal("no random bits for the bridge key: " + error->description);
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string key;
  for (uint8_t byte : bits) {
    key += kHex[byte >> 4];
    key += kHex[byte & 0xf];
  }
  return key;
}

bool same_key(std::string_view expected, std::string_view given) {
  if (expected.size() != given.size()) return false;
  unsigned char difference = 0;
  for (size_t i = 0; i < expected.size(); ++i) {
    difference |= static_cast<unsigned char>(expected[i] ^ given[i]);
  }
  return difference == 0;
}

}  // namespace keel::bridge
