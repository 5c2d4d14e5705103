#pragma once

#include <climits>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace keel::system {

// ICU's UTS #46 interface as both platforms use it: the system's ICU is linked on one and
// loaded at run time on the other, so its values are spelled out here once.
namespace uts46 {

// Options: CheckBidi and CheckJoiners on, nontransitional processing.
inline constexpr uint32_t kOptions = 0x4 | 0x8 | 0x10;
// Errors that the URL Standard does not count: empty labels, label and domain lengths,
// hyphen positions (ICU always checks them).
inline constexpr uint32_t kIgnoredErrors = 0x1 | 0x2 | 0x4 | 0x8 | 0x10 | 0x20;
inline constexpr int kBufferOverflow = 15;

}  // namespace uts46

// Runs ICU's name-to-ASCII conversion with a large enough buffer. `convert(in, in_length, out,
// capacity, errors, status)` is one call of uidna_nameToASCII_UTF8 with the shared object.
template <class Convert>
std::optional<std::string> uts46_to_ascii(std::string_view domain, Convert convert) {
  if (domain.size() > INT32_MAX / 4) return std::nullopt;
  std::string ascii(domain.size() * 4 + 64, '\0');
  while (true) {
    uint32_t errors = 0;
    int status = 0;
    int32_t length = convert(domain.data(), static_cast<int32_t>(domain.size()), ascii.data(),
                             static_cast<int32_t>(ascii.size()), errors, status);
    if (status == uts46::kBufferOverflow && static_cast<size_t>(length) > ascii.size()) {
      ascii.resize(static_cast<size_t>(length));
      continue;
    }
    if (status > 0 || (errors & ~uts46::kIgnoredErrors) != 0) return std::nullopt;
    ascii.resize(static_cast<size_t>(length));
    return ascii;
  }
}

}  // namespace keel::system
