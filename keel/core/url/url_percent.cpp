/*
 * Percent-encodes text for a URL component and decodes it again. Encoding copies runs that need no
 * change in one go and escapes what lies between them, whole UTF-8 sequences at a time.
 */
#include "url/url_percent.hpp"

#include "text/utf8.hpp"

namespace keel::url {
namespace {

constexpr char kHex[] = "0123456789ABCDEF";

void append_escaped(std::string& out, unsigned char byte) {
  out += '%';
  out += kHex[byte >> 4];
  out += kHex[byte & 0xf];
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
    int length = text::utf8_sequence(text.substr(run));
    if (length > 0) {
      for (int k = 0; k < length; ++k)
        append_escaped(out, text[run + k]);
      i = run + length;
    } else {
      out += "%EF%BF%BD";
      // A failed sequence reports its length negated, so subtracting moves forward; a result of
      // zero would repeat this step forever.
      i = run - length;
    }
  }
}

std::string percent_decode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // Needs two characters after the "%", so "%4" at the end stays as it is.
    int high = i + 2 < text.size() && text[i] == '%' ? hex_value(text[i + 1]) : -1;
    int low = high >= 0 ? hex_value(text[i + 2]) : -1;
    if (low >= 0) {
      out += static_cast<char>(high * 16 + low);
      // Output is not decoded again: "%2541" becomes "%41".
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace keel::url
