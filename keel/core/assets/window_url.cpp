#include "assets/window_url.hpp"

#include "keel/app_origin.hpp"

namespace keel::assets {

std::string window_address(const WindowUrl& url) {
  if (const auto* external = std::get_if<Url>(&url)) return std::string(external->href());
  const auto& path = std::get<AppPath>(url).path;
  return std::string(kAppOrigin) + (path.starts_with('/') ? "" : "/") + path;
}

std::string allowed_origin_for(const WindowUrl& url) {
  if (const auto* external = std::get_if<Url>(&url)) {
    // An opaque origin serialises as "null", which would let any sandboxed or data: document
    // read the files; such a view gets no more than the app-local origin.
    if (auto origin = external->origin(); origin != "null") return std::string(origin);
  }
  return std::string(kAppOrigin);
}

std::string allowed_origin_recorded(std::optional<std::string_view> recorded) {
  return std::string(recorded.value_or(kAppOrigin));
}

}  // namespace keel::assets
