/*
 * Converts domain names to ASCII with ICU, while the shared uts46_to_ascii drives the conversion
 * through a callback. The compile-time checks tie the shared constants to ICU's, because the
 * callback hands ICU's error bits and status over as plain integers.
 */
#include <unicode/uidna.h>

#include "system/uts46.hpp"
#include "url/idna.hpp"

namespace keel::url::idna {
namespace {

static_assert(system::uts46::kOptions ==
              (UIDNA_CHECK_BIDI | UIDNA_CHECK_CONTEXTJ | UIDNA_NONTRANSITIONAL_TO_ASCII));
static_assert(system::uts46::kIgnoredErrors ==
              (UIDNA_ERROR_EMPTY_LABEL | UIDNA_ERROR_LABEL_TOO_LONG |
               UIDNA_ERROR_DOMAIN_NAME_TOO_LONG | UIDNA_ERROR_LEADING_HYPHEN |
               UIDNA_ERROR_TRAILING_HYPHEN | UIDNA_ERROR_HYPHEN_3_4));
static_assert(system::uts46::kBufferOverflow == U_BUFFER_OVERFLOW_ERROR);

// Opened once: ICU's UTS #46 object is immutable and safe to share between threads.
const UIDNA* uts46() {
  // A failed open is remembered as null, so every later conversion returns nothing without another
  // try. The object is kept for the life of the process.
  static const UIDNA* const instance = [] {
    UErrorCode status = U_ZERO_ERROR;
    UIDNA* idna = uidna_openUTS46(system::uts46::kOptions, &status);
    return U_SUCCESS(status) ? idna : nullptr;
  }();
  return instance;
}

}  // namespace

std::optional<std::string> domain_to_ascii(std::string_view domain) {
  const UIDNA* idna = uts46();
  if (!idna) return std::nullopt;
  return system::uts46_to_ascii(domain, [idna](const char* in, int32_t in_length, char* out,
                                               int32_t capacity, uint32_t& errors, int& status) {
    // ICU reports faults in the name itself in info.errors, and failures of the call, such as a
    // buffer too small, in the status code. On overflow the returned length is the one needed.
    UIDNAInfo info = UIDNA_INFO_INITIALIZER;
    UErrorCode code = U_ZERO_ERROR;
    int32_t length = uidna_nameToASCII_UTF8(idna, in, in_length, out, capacity, &info, &code);
    errors = info.errors;
    status = code;
    return length;
  });
}

}  // namespace keel::url::idna
