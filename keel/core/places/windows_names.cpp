/*
 * Tells whether a name stands for exactly one entry on Windows or on POSIX, and puts UTF-8 text
 * into the upper-case form used to compare Windows names. For the latter each sequence is decoded,
 * mapped by upper and encoded again, one character to one character. The functions keep no state
 * and do not ask the system.
 */
#include "places/windows_names.hpp"

#include <cstdint>
#include <string>

#include "text/utf8.hpp"

namespace keel::places {
namespace {

char32_t upper(char32_t c) {
  auto in = [c](char32_t first, char32_t last) { return c >= first && c <= last; };
  // Blocks where upper and lower case alternate: the lower-case letter is the one of `parity`.
  auto paired = [c](char32_t parity) { return (c & 1) == parity ? c - 1 : c; };
  // 0xF7 is the division sign, which sits among the letters but has no case.
  if (in('a', 'z') || (in(0xE0, 0xFE) && c != 0xF7)) return c - 0x20;
  if (c == 0xFF) return 0x178;
  if (in(0x100, 0x137) || in(0x14A, 0x177)) return paired(1);
  // In these ranges the even numbers are the lower-case ones: 0x13A becomes 0x139.
  if (in(0x139, 0x148) || in(0x179, 0x17E)) return paired(0);
  // Must come before the next range, which holds 0x3C2 too and would turn it into 0x3A2, where
  // there is no letter.
  if (c == 0x3C2) return 0x3A3;  // final sigma
  if (in(0x3B1, 0x3CB)) return c - 0x20;
  if (c == 0x3AC) return 0x386;
  if (in(0x3AD, 0x3AF)) return c - 0x25;
  if (c == 0x3CC) return 0x38C;
  if (in(0x3CD, 0x3CE)) return c - 0x3F;
  if (in(0x430, 0x44F)) return c - 0x20;
  if (in(0x450, 0x45F)) return c - 0x50;
  if (in(0x460, 0x481) || in(0x48A, 0x4BF)) return paired(1);
  if (in(0x561, 0x586)) return c - 0x30;
  if (in(0xFF41, 0xFF5A)) return c - 0x20;
  return c;
}

// Writes at most three bytes, so `c` must be below 0x10000. windows_upper_case calls it only for
// sequences of up to three bytes.
void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

bool names_one_windows_entry(std::string_view name) {
  if (name.empty() || name.find_first_not_of('.') == std::string_view::npos) return false;
  if (name.back() == ' ' || name.back() == '.') return false;
  for (unsigned char c : name) {
    if (c < 0x20 ||
        std::string_view("<>:\"/\\|?*").find(static_cast<char>(c)) != std::string_view::npos) {
      return false;
    }
  }
  // The device is named by the part before the first dot, spaces before the dot ignored.
  std::string stem(name.substr(0, name.find('.')));
  while (!stem.empty() && stem.back() == ' ')
    stem.pop_back();
  for (auto& c : stem)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  for (std::string_view device : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"}) {
    if (stem == device) return false;
  }
  for (std::string_view device : {"COM", "LPT"}) {
    if (!stem.starts_with(device)) continue;
    // The whole remainder must be one digit, so "COM1" is refused, while "COM10" and "COM" are
    // ordinary names.
    std::string_view number = std::string_view(stem).substr(3);
    // A digit, or one of the superscript digits Windows also counts ("COM¹").
    if ((number.size() == 1 && number[0] >= '0' && number[0] <= '9') || number == "\u00B9" ||
        number == "\u00B2" || number == "\u00B3") {
      return false;
    }
  }
  return true;
}

bool names_one_posix_entry(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos;
}

std::string windows_upper_case(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    int length = text::utf8_sequence(text);
    // A negative length goes to the last branch, which copies the bytes unchanged, as it does for
    // four-byte sequences; its magnitude says how far to advance.
    auto size = static_cast<size_t>(length < 0 ? -length : length);
    auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
    // Only letters of the first three bytes' range change.
    if (length == 1) {
      append_utf8(out, upper(byte(0)));
    } else if (length == 2) {
      // "é" is C3 A9, which decodes to 0xE9; upper gives 0xC9, written as C3 89.
      append_utf8(out, upper(((byte(0) & 0x1F) << 6) | (byte(1) & 0x3F)));
    } else if (length == 3) {
      append_utf8(out,
                  upper(((byte(0) & 0x0F) << 12) | ((byte(1) & 0x3F) << 6) | (byte(2) & 0x3F)));
    } else {
      out.append(text.substr(0, size));
    }
    text.remove_prefix(size);
  }
  return out;
}

}  // namespace keel::places
