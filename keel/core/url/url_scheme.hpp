#pragma once

#include <cstdint>
#include <string_view>

namespace keel::url {

// The special schemes change how a URL parses; every other scheme is treated alike.
enum class Scheme : uint8_t { other, http, https, ws, wss, ftp, file };

constexpr Scheme classify_scheme(std::string_view scheme) {
  if (scheme == "http") return Scheme::http;
  if (scheme == "https") return Scheme::https;
  if (scheme == "ws") return Scheme::ws;
  if (scheme == "wss") return Scheme::wss;
  if (scheme == "ftp") return Scheme::ftp;
  if (scheme == "file") return Scheme::file;
  return Scheme::other;
}

constexpr bool is_special(Scheme scheme) {
  return scheme != Scheme::other;
}

// -1 when the scheme has no default port.
constexpr int default_port(Scheme scheme) {
  switch (scheme) {
    case Scheme::http:
    case Scheme::ws:
      return 80;
    case Scheme::https:
    case Scheme::wss:
      return 443;
    case Scheme::ftp:
      return 21;
    default:
      return -1;
  }
}

}  // namespace keel::url
