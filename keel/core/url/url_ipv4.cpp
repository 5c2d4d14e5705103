/*
 * Recognises, reads and writes IPv4 addresses. A caller first asks whether the last label is
 * numeric; if so the whole host must parse as an address or be refused. Parsing folds one to four
 * parts into a 32-bit number, with the first part in the highest byte.
 */
#include <string_view>

#include "url/url_ip.hpp"

namespace keel::url {
namespace {

// Any value above 2^32 fails the same checks, so larger numbers stop growing there.
constexpr uint64_t kSaturated = uint64_t{1} << 33;

int digit_value(char c, int radix) {
  int value = -1;
  if (c >= '0' && c <= '9') value = c - '0';
  if (c >= 'a' && c <= 'f') value = c - 'a' + 10;
  if (c >= 'A' && c <= 'F') value = c - 'A' + 10;
  return value < radix ? value : -1;
}

// A bare "0x" gives 0, as no digits are left to reject, while "08" gives nothing, since 8 is no
// octal digit.
std::optional<uint64_t> parse_number(std::string_view text) {
  if (text.empty()) return std::nullopt;
  int radix = 10;
  if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    text.remove_prefix(2);
    radix = 16;
  } else if (text.size() >= 2 && text[0] == '0') {
    text.remove_prefix(1);
    radix = 8;
  }
  uint64_t value = 0;
  for (char c : text) {
    int digit = digit_value(c, radix);
    if (digit < 0) return std::nullopt;
    value = value * radix + digit;
    // Capping each step keeps the next multiplication, by 16 at most, well within 64 bits.
    if (value > kSaturated) value = kSaturated;
  }
  return value;
}

// The parts between dots, without the empty part that a trailing dot leaves.
std::string_view without_trailing_dot(std::string_view text) {
  if (text.size() > 1 && text.back() == '.') text.remove_suffix(1);
  return text;
}

}  // namespace

bool ends_in_number(std::string_view domain) {
  domain = without_trailing_dot(domain);
  std::string_view last = domain.substr(domain.rfind('.') + 1);
  if (!last.empty() && last.find_first_not_of("0123456789") == std::string_view::npos) return true;
  return parse_number(last).has_value();
}

std::optional<uint32_t> parse_ipv4(std::string_view text) {
  text = without_trailing_dot(text);
  uint64_t numbers[4];
  size_t count = 0;
  size_t start = 0;
  while (true) {
    size_t dot = text.find('.', start);
    if (count == 4) return std::nullopt;
    auto number = parse_number(text.substr(start, dot - start));
    if (!number) return std::nullopt;
    numbers[count++] = *number;
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  uint64_t address = numbers[count - 1];
  // The last part fills the 5 - count bytes left over. For "127.1" that is 3, so it must be below
  // 2^24; the loop then adds 127 << 24, giving 127.0.0.1.
  if (address >= (uint64_t{1} << (8 * (5 - count)))) return std::nullopt;
  for (size_t i = 0; i + 1 < count; ++i) {
    if (numbers[i] > 255) return std::nullopt;
    address += numbers[i] << (8 * (3 - i));
  }
  return static_cast<uint32_t>(address);
}

void append_ipv4(std::string& out, uint32_t address) {
  for (int shift = 24; shift >= 0; shift -= 8) {
    out += std::to_string((address >> shift) & 0xff);
    if (shift) out += '.';
  }
}

}  // namespace keel::url
