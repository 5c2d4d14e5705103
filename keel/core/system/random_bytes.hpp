#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace keel::detail {

// Fills `bytes` from the system's cryptographic random source; the system's description of
// the failure when it cannot.
std::optional<std::string> fill_random_bytes(std::span<uint8_t> bytes);

}  // namespace keel::detail
