#include "utf8.hpp"

#include <cstdint>
#include <cstring>

namespace keel {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// Length of the well-formed sequence at `at`, or 0 with `consumed` set to the bytes that one
// U+FFFD replaces (the lead byte and any continuation bytes that were still acceptable).
size_t sequence_length(std::string_view text, size_t at, size_t& consumed) {
  auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  unsigned char lead = byte(at);
  consumed = 1;
  if (lead < 0x80) return 1;
  size_t needed;
  unsigned char lower = 0x80, upper = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    needed = 1;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    needed = 2;
    if (lead == 0xE0) lower = 0xA0;  // no overlong forms
    if (lead == 0xED) upper = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    needed = 3;
    if (lead == 0xF0) lower = 0x90;  // no overlong forms
    if (lead == 0xF4) upper = 0x8F;  // nothing above U+10FFFF
  } else {
    return 0;
  }
  for (size_t i = 1; i <= needed; ++i) {
    if (at + i >= text.size() || byte(at + i) < lower || byte(at + i) > upper) return 0;
    consumed = i + 1;
    lower = 0x80;
    upper = 0xBF;
  }
  return needed + 1;
}

}  // namespace

bool is_valid_utf8(std::string_view text) {
  size_t consumed;
  for (size_t at = 0; at < text.size();) {
    // Pages are nearly all ASCII: skip it a word at a time.
    uint64_t word;
    if (at + sizeof word <= text.size()) {
      std::memcpy(&word, text.data() + at, sizeof word);
      if ((word & 0x8080808080808080u) == 0) {
        at += sizeof word;
        continue;
      }
    }
    size_t length = sequence_length(text, at, consumed);
    if (length == 0) return false;
    at += length;
  }
  return true;
}

std::string repair_utf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t consumed;
  for (size_t at = 0; at < text.size();) {
    size_t length = sequence_length(text, at, consumed);
    if (length == 0) {
      out += kReplacement;
      at += consumed;
    } else {
      out.append(text.substr(at, length));
      at += length;
    }
  }
  return out;
}

}  // namespace keel
