#pragma once

#include <string_view>

#include "keel/error.hpp"

namespace keel {

// The errors a command about one window or web view gets, the same from every backend.
Error no_such_window(std::string_view label);
Error no_such_webview(std::string_view label);
Error devtools_switched_off(std::string_view label);

}  // namespace keel
