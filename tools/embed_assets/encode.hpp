#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace embed_assets {

// One complete Brotli stream at quality 9 with a 22-bit window; throws on encoder failure.
std::vector<uint8_t> brotli_compress(std::string_view data);

// The Content-Security-Policy hash source of a script, 'sha256-<Base64>'. The digest is taken
// over the text with CR LF turned into LF, which is the text a browser hashes.
std::string script_hash_source(std::string_view text);

}  // namespace embed_assets
