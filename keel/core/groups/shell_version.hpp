#pragma once

#include <string_view>

namespace keel {

// keel's own version, which pages can ask for beside the program's.
inline constexpr std::string_view kShellVersion = "0.1.0";

}  // namespace keel
