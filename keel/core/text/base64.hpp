#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace keel::text {

// Standard Base64 (RFC 4648, section 4) with padding.
std::string to_base64(std::span<const uint8_t> bytes);

// The bytes of `text` when it is exactly what to_base64 writes for them: a multiple of four
// digits of the standard alphabet, padded, with no other characters and the bits the last digit
// has over unset; anything else is nothing.
std::optional<std::vector<uint8_t>> from_base64(std::string_view text);

}  // namespace keel::text
