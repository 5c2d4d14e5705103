#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "keel/error.hpp"

namespace keel::system {

// Fills `bytes` from the system's cryptographically secure source.
std::optional<Error> random_bytes(std::span<uint8_t> bytes);

}  // namespace keel::system
