#pragma once

#include <string>
#include <string_view>

namespace keel::text {

// The length of the well-formed UTF-8 sequence at the start of `text` (non-empty), or, negated,
// the length of the ill-formed run that one U+FFFD replaces: the lead byte and the continuation
// bytes that were still acceptable, as the Encoding Standard's UTF-8 decoder reads them.
int utf8_sequence(std::string_view text);

bool is_valid_utf8(std::string_view text);

// The text with each ill-formed run replaced by U+FFFD.
std::string repair_utf8(std::string_view text);

// The longest start of the text, cut between characters, that takes at most `units` UTF-16
// code units: a character beyond the Basic Multilingual Plane takes two, and is never cut in
// half. Each ill-formed run counts as the one U+FFFD that stands for it.
std::string_view utf16_prefix(std::string_view text, size_t units);

}  // namespace keel::text
