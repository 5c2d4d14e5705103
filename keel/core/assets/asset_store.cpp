#include <brotli/decode.h>

#include <algorithm>
#include <memory>

#include "keel/assets.hpp"

namespace keel {
namespace {

constexpr size_t kChunk = 4096;

struct DecoderDeleter {
  void operator()(BrotliDecoderState* state) const { BrotliDecoderDestroyInstance(state); }
};

// The whole body as one complete stream: truncated input, trailing bytes after the end of the
// stream and any decoder error all count as a corrupt body.
std::optional<std::vector<uint8_t>> decompress(std::span<const uint8_t> body) {
  std::unique_ptr<BrotliDecoderState, DecoderDeleter> decoder(
      BrotliDecoderCreateInstance(nullptr, nullptr, nullptr));
  if (!decoder) return std::nullopt;

  std::vector<uint8_t> out;
  out.reserve(body.size());
  const uint8_t* next_in = body.data();
  size_t available_in = body.size();
  uint8_t chunk[kChunk];
  for (;;) {
    uint8_t* next_out = chunk;
    size_t available_out = kChunk;
    auto result = BrotliDecoderDecompressStream(decoder.get(), &available_in, &next_in,
                                                &available_out, &next_out, nullptr);
    out.insert(out.end(), chunk, next_out);
    switch (result) {
      case BROTLI_DECODER_RESULT_SUCCESS:
        if (available_in != 0) return std::nullopt;
        return out;
      case BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT:
        continue;
      default:  // an error, or the input ended inside the stream
        return std::nullopt;
    }
  }
}

}  // namespace

std::optional<std::vector<uint8_t>> AssetStore::get(std::string_view key) const {
  // A handful of entries: a straight scan beats hashing the key.
  auto entry = std::ranges::find(assets_, key, &Asset::key);
  if (entry == assets_.end()) return std::nullopt;
  return decompress(entry->body);
}

std::vector<CspHash> AssetStore::hashes_for_page(std::string_view key) const {
  std::vector<CspHash> hashes(global_hashes_.begin(), global_hashes_.end());
  auto page = std::ranges::find(page_hashes_, key, &PageHashes::key);
  if (page != page_hashes_.end())
    hashes.insert(hashes.end(), page->hashes.begin(), page->hashes.end());
  return hashes;
}

}  // namespace keel
