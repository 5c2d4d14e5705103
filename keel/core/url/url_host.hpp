#pragma once

#include <string>
#include <string_view>

namespace keel::url {

// Parses a host and appends its serialisation to `out`; false when it is not a valid host.
// Special schemes' hosts are domains or IP addresses; other schemes' hosts are opaque.
bool append_host(std::string& out, std::string_view text, bool special);

}  // namespace keel::url
