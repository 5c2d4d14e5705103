#pragma once

#include <string_view>

#include "keel/error.hpp"

namespace keel {

// The one error for what this platform does not offer, be it a desktop feature, a command or
// one value of an argument: "not supported on this platform", then what, when it is named.
Error unsupported(std::string_view what = {});

}  // namespace keel
