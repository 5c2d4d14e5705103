#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace icon_codec {

// The whole file; throws std::runtime_error naming the file when it cannot be read.
std::vector<uint8_t> read_file(const std::filesystem::path& path);

}  // namespace icon_codec
