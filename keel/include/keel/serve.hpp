#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "keel/assets.hpp"

namespace keel {

struct HttpHeader {
  std::string name;
  std::string value;
};

struct AssetResponse {
  int status = 200;
  std::vector<HttpHeader> headers;  // in the order they are to be sent
  std::vector<uint8_t> body;
};

// Answers one request on the app-local origin from the asset store; every backend serves its
// custom scheme through this one function.
//   request_uri:  the full URI the web view asked for, query and fragment included
//   app_origin:   the app-local origin, kAppOrigin
//   allow_origin: the origin of the URL the requesting web view was created with; it becomes
//                 Access-Control-Allow-Origin
//   csp:          the configured Content-Security-Policy; HTML pages carry it, with the store's
//                 hashes added, only when one is configured
// Unknown paths fall back to the start page; only a store without an intact "/index.html" gives
// status 500.
AssetResponse serve_asset(const AssetStore& store, std::string_view request_uri,
                          std::string_view app_origin, std::string_view allow_origin,
                          const std::optional<std::string>& csp);

}  // namespace keel
