/*
 * Two independent, stateless helpers. One packs bytes into a Brotli stream with a single call, the
 * other turns script text into a quoted hash token. GLib's allocations sit in unique_ptr, so they
 * are released even if building a string throws.
 */
#include "encode.hpp"

#include <brotli/encode.h>
#include <glib.h>

#include <memory>
#include <stdexcept>

namespace embed_assets {

std::vector<uint8_t> brotli_compress(std::string_view data) {
  constexpr int kQuality = 9;
  constexpr int kWindowBits = 22;
  // The worst-case bound gives the one-shot encoder enough room; 0 means the bound does not fit in
  // size_t.
  size_t size = BrotliEncoderMaxCompressedSize(data.size());
  if (size == 0) throw std::runtime_error("file too large to compress");
  std::vector<uint8_t> out(size);
  // size goes in as the capacity and comes back as the bytes written, hence the trim below.
  if (!BrotliEncoderCompress(kQuality, kWindowBits, BROTLI_MODE_GENERIC, data.size(),
                             reinterpret_cast<const uint8_t*>(data.data()), &size, out.data())) {
    throw std::runtime_error("Brotli encoder failed");
  }
  out.resize(size);
  return out;
}

std::string script_hash_source(std::string_view text) {
  std::string normalised;
  normalised.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // The length test guards the look-ahead at the last character.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    normalised += text[i];
  }

  std::unique_ptr<GChecksum, decltype(&g_checksum_free)> sha(g_checksum_new(G_CHECKSUM_SHA256),
                                                             g_checksum_free);
  g_checksum_update(sha.get(), reinterpret_cast<const guchar*>(normalised.data()),
                    static_cast<gssize>(normalised.size()));
  guint8 digest[32];
  gsize digest_size = sizeof digest;
  g_checksum_get_digest(sha.get(), digest, &digest_size);

  std::unique_ptr<gchar, decltype(&g_free)> base64(g_base64_encode(digest, digest_size), g_free);
  return "'sha256-" + std::string(base64.get()) + "'";
}

}  // namespace embed_assets
