#pragma once

// Header-only: the bridge's web extension, which builds without keel_core, judges by it too.

#include <string_view>

namespace keel::bridge {

// How an opaque origin serialises: the origin of a sandboxed, data: or about: document.
inline constexpr std::string_view kOpaqueOrigin = "null";

// Whether `origin` is opaque, or unknown: such an origin is the same as no other, not even itself.
inline bool is_opaque_origin(std::string_view origin) {
  return origin.empty() || origin == kOpaqueOrigin;
}

// Whether a document of origin `shown` may receive what was meant for a caller judged to be of
// origin `caller`: only the same origin, and an opaque origin is the same as no other.
inline bool same_caller_origin(std::string_view shown, std::string_view caller) {
  return !is_opaque_origin(shown) && shown == caller;
}

}  // namespace keel::bridge
