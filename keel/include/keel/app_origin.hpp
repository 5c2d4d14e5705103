#pragma once

#include <string_view>

namespace keel {

// The origin on which the shell serves the compiled-in files. Pages from it are local content.
// WebKitGTK serves a custom scheme of our own; WebView2 serves it on a ".localhost" host.
#ifdef _WIN32
inline constexpr std::string_view kAppScheme = "keel";
inline constexpr std::string_view kAppOrigin = "http://keel.localhost";
#else
inline constexpr std::string_view kAppScheme = "keel";
inline constexpr std::string_view kAppOrigin = "keel://localhost";
#endif
inline constexpr std::string_view kAppHost = "localhost";

}  // namespace keel
