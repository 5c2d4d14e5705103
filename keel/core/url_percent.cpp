/*
 * Percent-encodes and decodes URL text, with its own UTF-8 check. The encoder copies unescaped
 * runs whole and asks utf8_sequence about each byte from 0x80 up; the sign of the answer chooses
 * between escaping the sequence and writing U+FFFD, and its size says how far to advance.
 */
#include "url_percent.hpp"

namespace keel::url {
namespace {

constexpr char kHex[] = "0123456789ABCDEF";

void append_escaped(std::string& out, unsigned char byte) {
  out += '%';
  out += kHex[byte >> 4];
  out += kHex[byte & 0xf];
}

// The length of the well-formed UTF-8 sequence at the start of `text` (non-empty, first byte
// 0x80 or above), or, negated, the length of the ill-formed run that one U+FFFD replaces.
int utf8_sequence(std::string_view text) {
  auto at = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  unsigned char lead = at(0);
  int needed;
  unsigned char low = 0x80, high = 0xbf;  // bounds of the first continuation byte
  if (lead >= 0xc2 && lead <= 0xdf) {
    needed = 1;
  } else if (lead >= 0xe0 && lead <= 0xef) {
    needed = 2;
    // These bounds shut out overlong forms and surrogates, and for 0xf4 below anything above
    // U+10FFFF.
    if (lead == 0xe0) low = 0xa0;
    if (lead == 0xed) high = 0x9f;
  } else if (lead >= 0xf0 && lead <= 0xf4) {
    needed = 3;
    if (lead == 0xf0) low = 0x90;
    if (lead == 0xf4) high = 0x8f;
  } else {
    return -1;
  }
  for (int i = 1; i <= needed; ++i) {
    // A byte that does not fit is left for the next call. E2 82 at the end gives -2, one
    // replacement; ED A0 80 gives -1 three times.
    if (static_cast<size_t>(i) >= text.size() || at(i) < low || at(i) > high) return -i;
    // Only the first continuation byte has special bounds.
    low = 0x80;
    high = 0xbf;
  }
  return needed + 1;
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

void percent_encode(std::string& out, std::string_view text, const EncodeSet& set) {
  size_t i = 0;
  while (i < text.size()) {
    size_t run = i;
    while (run < text.size() && !set.contains(text[run]))
      ++run;
    out.append(text, i, run - i);
    if (run == text.size()) return;
    auto byte = static_cast<unsigned char>(text[run]);
    if (byte < 0x80) {
      append_escaped(out, byte);
      i = run + 1;
      continue;
    }
    int length = utf8_sequence(text.substr(run));
    if (length > 0) {
      for (int k = 0; k < length; ++k)
        append_escaped(out, text[run + k]);
      i = run + length;
    } else {
      out += "%EF%BF%BD";
      // The length is at least 1 in size, so the loop always advances.
      i = run - length;
    }
  }
}

std::string percent_decode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // An incomplete or non-hex escape leaves low at -1, and the "%" is copied as text.
    int high = i + 2 < text.size() && text[i] == '%' ? hex_value(text[i + 1]) : -1;
    int low = high >= 0 ? hex_value(text[i + 2]) : -1;
    if (low >= 0) {
      out += static_cast<char>(high * 16 + low);
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace keel::url
