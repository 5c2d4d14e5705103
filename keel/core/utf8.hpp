#pragma once

#include <string>
#include <string_view>

namespace keel {

bool is_valid_utf8(std::string_view text);

// The text with each maximal ill-formed subsequence replaced by U+FFFD, as the Encoding
// Standard's UTF-8 decoder does.
std::string repair_utf8(std::string_view text);

}  // namespace keel
