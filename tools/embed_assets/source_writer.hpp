#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace embed_assets {

struct Entry {
  std::string key;
  std::vector<uint8_t> body;
};

// A C++ source that defines `keel::AssetStore <function>()` over constant data: the entries in
// the given order, the script hashes as the global hash list and an empty page hash table.
std::string asset_source(const std::string& header, const std::string& function,
                         const std::vector<Entry>& entries,
                         const std::vector<std::string>& script_hashes);

}  // namespace embed_assets
