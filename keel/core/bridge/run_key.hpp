#pragma once

#include <string>
#include <string_view>

namespace keel::bridge {

// A fresh key for this run of the process: 256 bits from the kernel's random source, as 64
// lower-case hex digits.
std::string make_run_key();

// Compares in time that does not depend on where the texts differ, so that a caller cannot
// learn the key a byte at a time.
bool same_key(std::string_view expected, std::string_view given);

}  // namespace keel::bridge
