#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace keel {

// One compiled-in file: its rooted path key and its body as one Brotli stream.
struct Asset {
  std::string_view key;
  std::span<const uint8_t> body;
};

// A Content-Security-Policy hash source, such as 'sha256-...'.
struct CspHash {
  enum class Kind { script, style };
  Kind kind;
  std::string_view source;
};

struct PageHashes {
  std::string_view key;
  std::span<const CspHash> hashes;
};

// The compiled-in front-end files. Immutable constant data; safe to read from any thread.
class AssetStore {
 public:
  AssetStore() = default;
  AssetStore(std::span<const Asset> assets, std::span<const CspHash> global_hashes,
             std::span<const PageHashes> page_hashes)
      : assets_(assets), global_hashes_(global_hashes), page_hashes_(page_hashes) {}

  // The decompressed file, or nothing when no entry has the key or its body is corrupt.
  std::optional<std::vector<uint8_t>> get(std::string_view key) const;
  std::span<const Asset> entries() const { return assets_; }
  // The global hashes followed by those of the page.
  std::vector<CspHash> hashes_for_page(std::string_view key) const;

 private:
  std::span<const Asset> assets_;
  std::span<const CspHash> global_hashes_;
  std::span<const PageHashes> page_hashes_;
};

}  // namespace keel
