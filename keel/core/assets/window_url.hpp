#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "keel/config.hpp"

namespace keel::assets {

// What a window created with `url` loads: an external URL as it stands, an app path on the
// app-local origin.
std::string window_address(const WindowUrl& url);

// The origin the app-local files are shared with across origins, for a web view created with
// `url` (serve_asset's allow_origin): the external URL's origin, else the app-local origin.
std::string allowed_origin_for(const WindowUrl& url);

// The allowed origin of a web view that recorded `recorded`, allowed_origin_for's answer, when it
// was created. A view that recorded none (one the engine opened by itself) is trusted no further
// than the app-local origin.
std::string allowed_origin_recorded(std::optional<std::string_view> recorded);

}  // namespace keel::assets
