#pragma once

#include <span>
#include <string>
#include <string_view>

#include "keel/assets.hpp"

namespace keel::assets {

// The policy with script hashes added to script-src and style hashes to style-src.
std::string add_csp_hashes(std::string_view policy, std::span<const CspHash> hashes);

}  // namespace keel::assets
