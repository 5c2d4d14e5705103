#include "text/utf8.hpp"

#include <cstdint>
#include <cstring>

namespace keel::text {

int utf8_sequence(std::string_view text) {
  auto at = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  unsigned char lead = at(0);
  if (lead < 0x80) return 1;
  int needed;
  unsigned char low = 0x80, high = 0xbf;  // bounds of the first continuation byte
  if (lead >= 0xc2 && lead <= 0xdf) {
    needed = 1;
  } else if (lead >= 0xe0 && lead <= 0xef) {
    needed = 2;
    if (lead == 0xe0) low = 0xa0;   // no overlong forms
    if (lead == 0xed) high = 0x9f;  // no surrogates
  } else if (lead >= 0xf0 && lead <= 0xf4) {
    needed = 3;
    if (lead == 0xf0) low = 0x90;   // no overlong forms
    if (lead == 0xf4) high = 0x8f;  // nothing above U+10FFFF
  } else {
    return -1;
  }
  for (int i = 1; i <= needed; ++i) {
    if (static_cast<size_t>(i) >= text.size() || at(i) < low || at(i) > high) return -i;
    low = 0x80;
    high = 0xbf;
  }
  return needed + 1;
}

bool is_valid_utf8(std::string_view text) {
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
    int length = utf8_sequence(text.substr(at));
    if (length < 0) return false;
    at += static_cast<size_t>(length);
  }
  return true;
}

std::string repair_utf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t at = 0; at < text.size();) {
    int length = utf8_sequence(text.substr(at));
    if (length > 0) {
      out.append(text.substr(at, static_cast<size_t>(length)));
    } else {
      out += "\xEF\xBF\xBD";
    }
    at += static_cast<size_t>(length > 0 ? length : -length);
  }
  return out;
}

std::string_view utf16_prefix(std::string_view text, size_t units) {
  size_t taken = 0;
  while (taken < text.size()) {
    int length = utf8_sequence(text.substr(taken));
    // Four UTF-8 bytes make a character of two UTF-16 units; anything shorter, one.
    size_t needed = length == 4 ? 2 : 1;
    if (needed > units) break;
    units -= needed;
    taken += static_cast<size_t>(length < 0 ? -length : length);
  }
  return text.substr(0, taken);
}

}  // namespace keel::text
