#include "text/base64.hpp"

#include <array>

namespace keel::text {
namespace {

constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// A digit's value by character; above 63 for a character that is not a digit.
constexpr uint8_t kNotDigit = 0xff;
constexpr auto kValues = [] {
  std::array<uint8_t, 256> values{};
  values.fill(kNotDigit);
  for (uint8_t value = 0; value < 64; ++value)
    values[static_cast<unsigned char>(kDigits[value])] = value;
  return values;
}();

}  // namespace

std::string to_base64(std::span<const uint8_t> bytes) {
  std::string text;
  text.reserve((bytes.size() + 2) / 3 * 4);
  for (size_t i = 0; i < bytes.size(); i += 3) {
    size_t left = bytes.size() - i;
    uint32_t group = uint32_t{bytes[i]} << 16;
    if (left > 1) group |= uint32_t{bytes[i + 1]} << 8;
    if (left > 2) group |= bytes[i + 2];
    text += kDigits[group >> 18];
    text += kDigits[(group >> 12) & 63];
    text += left > 1 ? kDigits[(group >> 6) & 63] : '=';
    text += left > 2 ? kDigits[group & 63] : '=';
  }
  return text;
}

std::optional<std::vector<uint8_t>> from_base64(std::string_view text) {
  if (text.size() % 4 != 0) return std::nullopt;
  // Padding anywhere but these last places is a character that is not a digit.
  size_t padding = text.ends_with("==") ? 2 : text.ends_with('=') ? 1 : 0;
  std::string_view digits = text.substr(0, text.size() - padding);
  std::vector<uint8_t> bytes(digits.size() * 3 / 4);
  // Every digit's value or-ed in, above 63 once one is not a digit: tested once, at the end, to
  // keep the loop free of branches.
  uint8_t seen = 0;
  auto value_of = [&](std::string_view group) {
    uint32_t value = 0;
    for (char digit : group) {
      uint8_t digit_value = kValues[static_cast<unsigned char>(digit)];
      seen |= digit_value;
      value = value << 6 | digit_value;
    }
    return value;
  };
  uint8_t* out = bytes.data();
  size_t whole = digits.size() - digits.size() % 4;
  for (size_t i = 0; i < whole; i += 4) {
    uint32_t value = value_of(digits.substr(i, 4));
    *out++ = static_cast<uint8_t>(value >> 16);
    *out++ = static_cast<uint8_t>(value >> 8);
    *out++ = static_cast<uint8_t>(value);
  }
  if (size_t left = digits.size() - whole) {
    // Two digits carry one byte and four bits over, three carry two bytes and two bits over:
    // those must be zero, or other text would stand for the same bytes.
    int spare = 8 - 2 * static_cast<int>(left);
    uint32_t value = value_of(digits.substr(whole));
    if (value & ((1u << spare) - 1)) return std::nullopt;
    value >>= spare;
    if (left == 3) *out++ = static_cast<uint8_t>(value >> 8);
    *out = static_cast<uint8_t>(value);
  }
  if (seen > 63) return std::nullopt;
  return bytes;
}

}  // namespace keel::text
