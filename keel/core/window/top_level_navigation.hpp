#pragma once

#include <string_view>

namespace keel::window {

// Whether a window's top-level document may go to `address`. A file dropped on a window, or an
// address typed for it, would replace the application with the file, and only the user's back
// key brings it back; so no top-level document goes to a file: address. A page cannot start such
// a navigation itself (engines refuse a web page's way to local files), so nothing a page does
// is refused. Every other address, and text that is no address, is left to the engine.
bool top_level_navigation_allowed(std::string_view address);

}  // namespace keel::window
