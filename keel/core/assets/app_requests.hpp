#pragma once

#include <string_view>

#include "keel/serve.hpp"

namespace keel::assets {

// What the shell does with a request that an engine lets it answer, for a backend that takes
// every request to the app-local host, on any port and either scheme, from any document or
// iframe: pages there count as local content, so the network must never answer for them.
enum class AppRequest {
  network,  // another host, if only one whose name starts alike: the network answers
  refuse,   // the app-local host on another port or scheme: refusal(), nothing served
  serve,    // the app-local origin: serve_asset
};

// How the request for `uri` is answered when the app-local origin is `app_origin`, an http(s)
// origin: the one whose host the backend takes.
AppRequest classify_app_request(std::string_view uri, std::string_view app_origin);

// The answer to a refused request: not found, with nothing in it.
AssetResponse refusal();

// The HTTP reason phrase that goes with an answer's status.
std::string_view reason_phrase(int status);

}  // namespace keel::assets
