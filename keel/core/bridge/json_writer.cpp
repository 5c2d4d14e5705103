/*
 * Writes nlohmann values as compact JSON text, recursing through arrays and objects and appending
 * to one string. Strings are scanned eight bytes at a time where possible and copied in runs
 * between the characters that need an escape. Ill-formed strings, floating point numbers and
 * binary values go through the library's own dump, so their text is the library's.
 */
#include "bridge/json_writer.hpp"

#include <charconv>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "text/utf8.hpp"

namespace keel::bridge {
namespace {

constexpr uint64_t kOnes = 0x0101010101010101u;
constexpr uint64_t kHighs = 0x8080808080808080u;

// Whether any of the eight bytes needs a look of its own: a control character, a quote, a
// backslash, DEL (escaped with all beyond ASCII), or a byte of a multi-byte sequence.
bool needs_look(uint64_t word) {
  // Subtracting 1 from a zero byte borrows and sets its high bit, while ~x rules out bytes that
  // had that bit already. XOR with a repeated character turns a match into zero, so the same test
  // finds a quote: 0x22 ^ 0x22 is 0.
  auto has_zero = [](uint64_t x) { return ((x - kOnes) & ~x & kHighs) != 0; };
  // The zero test with 0x20 in place of 1: 0x1f - 0x20 borrows and sets the high bit, 0x20 - 0x20
  // does not.
  bool control = ((word - 0x20 * kOnes) & ~word & kHighs) != 0;
  return control || has_zero(word ^ ('"' * kOnes)) || has_zero(word ^ ('\\' * kOnes)) ||
         has_zero(word ^ (0x7f * kOnes)) || (word & kHighs) != 0;
}

// The escape of a byte that JSON text cannot carry as it is, or nothing.
std::string_view short_escape(unsigned char c) {
  switch (c) {
    case '"':
      return "\\\"";
    case '\\':
      return "\\\\";
    case '\b':
      return "\\b";
    case '\f':
      return "\\f";
    case '\n':
      return "\\n";
    case '\r':
      return "\\r";
    case '\t':
      return "\\t";
    default:
      return {};
  }
}

constexpr char kHex[] = "0123456789abcdef";

void append_unit(std::string& out, uint32_t unit) {
  out.append("\\u");
  for (int shift = 12; shift >= 0; shift -= 4)
    out.push_back(kHex[(unit >> shift) & 0xf]);
}

// The character of a well-formed sequence of `length` bytes.
uint32_t code_point(std::string_view sequence, int length) {
  auto byte = [&](int i) { return static_cast<uint32_t>(static_cast<unsigned char>(sequence[i])); };
  // The mask strips the length marker from the lead byte: for three bytes, 0x7f >> 3 is 0x0f. The
  // bytes e2 82 ac give 0x2, then 0x82, then 0x20ac.
  uint32_t point = byte(0) & (0x7f >> length);
  for (int i = 1; i < length; ++i)
    point = point << 6 | (byte(i) & 0x3f);
  return point;
}

// False, having written nothing, when `text` is not well-formed UTF-8.
bool append_escaped(std::string& out, std::string_view text, NonAscii non_ascii) {
  size_t start = out.size();
  out.reserve(start + text.size() + 2);
  out.push_back('"');
  size_t run = 0;  // where the bytes not yet copied begin
  size_t at = 0;
  while (at < text.size()) {
    uint64_t word;
    // With fewer than eight bytes left, the loop goes on byte by byte rather than read past the
    // end. Byte order does not matter, as the test only asks whether some byte needs a look.
    if (at + sizeof word <= text.size()) {
      std::memcpy(&word, text.data() + at, sizeof word);
      if (!needs_look(word)) {
        at += sizeof word;
        continue;
      }
    }
    auto c = static_cast<unsigned char>(text[at]);
    if (c >= 0x80) {
      int length = text::utf8_sequence(text.substr(at));
      if (length < 0) {
        // Cutting back to the start drops the opening quote and the runs already copied, so the
        // caller can append the library's version in their place.
        out.resize(start);
        return false;
      }
      if (non_ascii == NonAscii::escaped) {
        out.append(text.substr(run, at - run));
        uint32_t point = code_point(text.substr(at), length);
        if (point >= 0x10000) {
          // A surrogate pair: 0x1f600 less 0x10000 is 0xf600, whose upper bits give 0xd83d and
          // lower ten bits 0xde00.
          append_unit(out, 0xd800 + ((point - 0x10000) >> 10));
          append_unit(out, 0xdc00 + ((point - 0x10000) & 0x3ff));
        } else {
          append_unit(out, point);
        }
        run = at + static_cast<size_t>(length);
      }
      // When characters are kept, run stays where it was, so the sequence is copied later with the
      // bytes around it.
      at += static_cast<size_t>(length);
      continue;
    }
    if (c >= 0x20 && c != '"' && c != '\\' && (c != 0x7f || non_ascii == NonAscii::kept)) {
      ++at;
      continue;
    }
    out.append(text.substr(run, at - run));
    if (auto escape = short_escape(c); !escape.empty()) {
      out.append(escape);
    } else {
      append_unit(out, c);
    }
    run = ++at;
  }
  out.append(text.substr(run));
  out.push_back('"');
  return true;
}

std::string library_text(const nlohmann::json& value, NonAscii non_ascii) {
  return value.dump(-1, ' ', non_ascii == NonAscii::escaped,
                    nlohmann::json::error_handler_t::replace);
}

void append_string(std::string& out, const std::string& text, NonAscii non_ascii) {
  // Ill-formed text is rare enough to leave its replacement rules to the library.
  if (!append_escaped(out, text, non_ascii)) out += library_text(text, non_ascii);
}

template <typename Integer>
void append_integer(std::string& out, Integer value) {
  // The longest 64-bit values take 20 characters, sign included, so to_chars cannot run out of
  // room.
  char digits[24];
  auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, end);
}

}  // namespace

void append_json(std::string& out, const nlohmann::json& value, NonAscii non_ascii) {
  using Type = nlohmann::json::value_t;
  switch (value.type()) {
    case Type::string:
      append_string(out, value.get_ref<const std::string&>(), non_ascii);
      return;
    case Type::object: {
      out.push_back('{');
      bool first = true;
      for (const auto& [key, member] : value.items()) {
        if (!first) out.push_back(',');
        first = false;
        append_string(out, key, non_ascii);
        out.push_back(':');
        append_json(out, member, non_ascii);
      }
      out.push_back('}');
      return;
    }
    case Type::array: {
      out.push_back('[');
      bool first = true;
      for (const auto& item : value) {
        if (!first) out.push_back(',');
        first = false;
        append_json(out, item, non_ascii);
      }
      out.push_back(']');
      return;
    }
    case Type::number_integer:
      append_integer(out, value.get<int64_t>());
      return;
    case Type::number_unsigned:
      append_integer(out, value.get<uint64_t>());
      return;
    case Type::boolean:
      out.append(value.get<bool>() ? "true" : "false");
      return;
    case Type::null:
      out.append("null");
      return;
    default:  // floating point numbers, binary values: the library's own forms
      out += library_text(value, non_ascii);
      return;
  }
}

std::string json_text(const nlohmann::json& value) {
  std::string text;
  append_json(text, value);
  return text;
}

}  // namespace keel::bridge
