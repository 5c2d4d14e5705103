/*
 * Converts IPv6 addresses between text and eight 16-bit pieces. Parsing fills the pieces from the
 * left, notes where "::" stood and finally moves the pieces after it to the right end. Appending
 * compresses the zeros again, so "0:0::0:1" comes back as "::1".
 */
#include "url/url_ip.hpp"

namespace keel::url {
namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

// The text comes without brackets, since "[" is no hex digit and fails. Empty text fails too,
// having neither eight pieces nor "::".
std::optional<Ipv6Address> parse_ipv6(std::string_view text) {
  Ipv6Address address{};
  size_t piece = 0;
  std::optional<size_t> compress;
  size_t p = 0;
  // Past the end this gives NUL, which is no digit, colon or dot, so looking ahead needs no bounds
  // checks.
  auto at = [&](size_t i) { return i < text.size() ? text[i] : '\0'; };

  if (at(p) == ':') {
    if (at(p + 1) != ':') return std::nullopt;
    p += 2;
    // "::" takes up one piece that stays zero, and compress is the index after it: 1 for "::1".
    compress = ++piece;
  }
  while (p < text.size()) {
    if (piece == 8) return std::nullopt;
    if (at(p) == ':') {
      if (compress) return std::nullopt;
      ++p;
      compress = ++piece;
      continue;
    }
    unsigned value = 0;
    size_t length = 0;
    while (length < 4 && hex_value(at(p)) >= 0) {
      value = value * 16 + hex_value(at(p));
      ++p;
      ++length;
    }
    if (at(p) == '.') {
      // An embedded IPv4 address fills the last two pieces.
      if (length == 0 || piece > 6) return std::nullopt;
      // The digits were read as hex, so go back and read them as decimal.
      p -= length;
      int numbers_seen = 0;
      while (p < text.size()) {
        if (numbers_seen > 0) {
          if (at(p) != '.' || numbers_seen >= 4) return std::nullopt;
          ++p;
        }
        if (!is_digit(at(p))) return std::nullopt;
        int number = -1;
        while (is_digit(at(p))) {
          int digit = at(p) - '0';
          if (number == 0) return std::nullopt;  // no leading zeros
          number = number < 0 ? digit : number * 10 + digit;
          if (number > 255) return std::nullopt;
          ++p;
        }
        // Two numbers share a piece: "1.2" makes it 1, then 0x0102.
        address[piece] = static_cast<uint16_t>(address[piece] * 0x100 + number);
        ++numbers_seen;
        if (numbers_seen == 2 || numbers_seen == 4) ++piece;
      }
      if (numbers_seen != 4) return std::nullopt;
      break;
    }
    if (at(p) == ':') {
      ++p;
      // A single trailing colon, as in "1:", promises a piece that never comes.
      if (p == text.size()) return std::nullopt;
    } else if (p < text.size()) {
      return std::nullopt;
    }
    address[piece++] = static_cast<uint16_t>(value);
  }
  if (compress) {
    // "1::2" leaves the 2 at index 2 with compress 2 and piece 3, so one swap exchanges it with
    // the zero at index 7.
    size_t swaps = piece - *compress;
    for (size_t i = 7; i != 0 && swaps > 0; --i, --swaps) {
      std::swap(address[i], address[*compress + swaps - 1]);
    }
  } else if (piece != 8) {
    return std::nullopt;
  }
  return address;
}

void append_ipv6(std::string& out, const Ipv6Address& address) {
  // The first longest run of zero pieces, when it spans two pieces or more.
  size_t compress = 8, best = 1;
  // Without a run longer than 1, compress stays 8, which no index below equals, and a lone zero is
  // written as "0".
  for (size_t i = 0; i < 8;) {
    size_t end = i;
    while (end < 8 && address[end] == 0)
      ++end;
    if (end - i > best) {
      compress = i;
      best = end - i;
    }
    i = end == i ? i + 1 : end;
  }
  static constexpr char kHex[] = "0123456789abcdef";
  for (size_t i = 0; i < 8; ++i) {
    if (i == compress) {
      // After an earlier piece one colon is already written, so a second completes the "::".
      out += i == 0 ? "::" : ":";
      i += best - 1;
      continue;
    }
    bool leading = true;
    for (int shift = 12; shift >= 0; shift -= 4) {
      unsigned digit = (address[i] >> shift) & 0xf;
      if (leading && digit == 0 && shift > 0) continue;
      leading = false;
      out += kHex[digit];
    }
    if (i != 7) out += ':';
  }
}

}  // namespace keel::url
