#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace keel::text {

// Standard Base64 (RFC 4648, section 4) with padding.
std::string to_base64(std::span<const uint8_t> bytes);

}  // namespace keel::text
