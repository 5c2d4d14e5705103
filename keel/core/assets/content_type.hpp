#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace keel::assets {

// The type that the body's leading bytes announce, if they match a known file signature.
std::optional<std::string_view> sniff_content_type(std::span<const uint8_t> body);

// The Content-Type for a served file: ".svg" by name alone, then the body's signature (a sniffed
// "text/plain" is not trusted), then the case-sensitive extension, else "text/html".
std::string_view content_type_for(std::string_view requested_path, std::span<const uint8_t> body);

}  // namespace keel::assets
