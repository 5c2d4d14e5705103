#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace keel::url::idna {

// UTS #46 ToASCII of a UTF-8 domain with the URL Standard's settings: CheckHyphens,
// UseSTD3ASCIIRules, Transitional_Processing and VerifyDnsLength off; CheckBidi and
// CheckJoiners on. Nothing when the domain is invalid. Each platform supplies its own.
std::optional<std::string> domain_to_ascii(std::string_view domain);

}  // namespace keel::url::idna
