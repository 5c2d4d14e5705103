#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "keel/context.hpp"

namespace keel::pages {

// The image as PNG file bytes; nothing when its pixels do not match its size.
std::optional<std::vector<uint8_t>> encode_png(const Image& image);

// The image as a "data:image/png;base64,..." URI, for pages that must load nothing.
std::optional<std::string> png_data_uri(const Image& image);

}  // namespace keel::pages
