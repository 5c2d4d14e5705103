#pragma once

#include <brotli/encode.h>

#include <cstdint>
#include <deque>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "keel/assets.hpp"

namespace keel_test {

inline std::vector<uint8_t> brotli(std::string_view text) {
  size_t size = BrotliEncoderMaxCompressedSize(text.size());
  std::vector<uint8_t> out(size);
  if (!BrotliEncoderCompress(9, 22, BROTLI_MODE_GENERIC, text.size(),
                             reinterpret_cast<const uint8_t*>(text.data()), &size, out.data())) {
    throw std::runtime_error("Brotli encoder failed");
  }
  out.resize(size);
  return out;
}

inline std::vector<uint8_t> bytes(std::string_view text) {
  return {text.begin(), text.end()};
}

// An asset table built in the test: files compressed as the build step compresses them, or raw
// bytes standing in for a damaged body. The store refers into this object, which must outlive it.
class AssetFixture {
 public:
  AssetFixture& file(std::string key, std::string_view text) { return raw(key, brotli(text)); }
  AssetFixture& raw(std::string key, std::vector<uint8_t> body) {
    keys_.push_back(std::move(key));
    bodies_.push_back(std::move(body));
    assets_.push_back({keys_.back(), bodies_.back()});
    return *this;
  }
  AssetFixture& global_hash(keel::CspHash::Kind kind, std::string source) {
    sources_.push_back(std::move(source));
    global_.push_back({kind, sources_.back()});
    return *this;
  }
  AssetFixture& page_hash(std::string key, keel::CspHash::Kind kind, std::string source) {
    sources_.push_back(std::move(source));
    keys_.push_back(std::move(key));
    page_lists_.push_back({{kind, sources_.back()}});
    pages_.push_back({keys_.back(), page_lists_.back()});
    return *this;
  }
  keel::AssetStore store() const { return {assets_, global_, pages_}; }

 private:
  // Deques keep the addresses the views point at while entries are added.
  std::deque<std::string> keys_, sources_;
  std::deque<std::vector<uint8_t>> bodies_;
  std::deque<std::vector<keel::CspHash>> page_lists_;
  std::vector<keel::Asset> assets_;
  std::vector<keel::CspHash> global_;
  std::vector<keel::PageHashes> pages_;
};

}  // namespace keel_test
