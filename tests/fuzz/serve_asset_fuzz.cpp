// Any request URI and CSP policy, with any bytes as the start page's body: serving answers with
// 200 or 500, never crashes, and a page it serves is valid UTF-8.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "keel/app_origin.hpp"
#include "keel/serve.hpp"
#include "text/utf8.hpp"

namespace {

// "<!doctype html><p>start</p>" as one Brotli stream.
constexpr uint8_t kStart[] = {0x1b, 0x1a, 0x00, 0x00, 0xa4, 0x5f, 0x78, 0x7c, 0xe0, 0xe4,
                              0x26, 0xa2, 0x08, 0x53, 0xd3, 0x75, 0xe0, 0x8d, 0xe4, 0x00};
constexpr keel::CspHash kHashes[] = {{keel::CspHash::Kind::script, "'sha256-script'"},
                                     {keel::CspHash::Kind::style, "'sha256-style'"}};

std::string_view take_line(std::string_view& input) {
  auto end = input.find('\n');
  auto line = input.substr(0, end);
  input.remove_prefix(end == std::string_view::npos ? input.size() : end + 1);
  return line;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Request URI, newline, policy, newline, then the body of "/index.html".
  std::string_view input(reinterpret_cast<const char*>(data), size);
  auto uri = take_line(input);
  auto policy = take_line(input);
  const keel::Asset assets[] = {
      {"/start.html", kStart},
      {"/index.html", {reinterpret_cast<const uint8_t*>(input.data()), input.size()}}};
  keel::AssetStore store(assets, kHashes, {});

  auto response = keel::serve_asset(store, uri, keel::kAppOrigin, "https://app.corvane.dev",
                                    std::string(policy));
  if (response.status != 200 && response.status != 500) std::abort();
  if (response.headers.empty() || response.headers.front().name != "Content-Type") std::abort();
  // A policy is always configured here, so exactly the pages carry it.
  bool page = response.status == 200 && response.headers[1].name == "Content-Security-Policy";
  std::string_view body(reinterpret_cast<const char*>(response.body.data()), response.body.size());
  if (page && !keel::text::is_valid_utf8(body)) std::abort();
  return 0;
}
