/*
 * Fills the caller's span from the system's preferred random generator in one call and turns a
 * failing status into an Error.
 */
#include <windows.h>
// After windows.h:
#include <bcrypt.h>

#include <string>

#include "system/random_bytes.hpp"

namespace keel::system {

std::optional<Error> random_bytes(std::span<uint8_t> bytes) {
  NTSTATUS status = BCryptGenRandom(nullptr, bytes.data(), static_cast<ULONG>(bytes.size()),
                                    BCRYPT_USE_SYSTEM_PREFERRED_RNG);
  // NTSTATUS is signed, and success codes are zero or above.
  if (status >= 0) return std::nullopt;
  return Error{"BCryptGenRandom failed with status " +
               std::to_string(static_cast<uint32_t>(status))};
}

}  // namespace keel::system
