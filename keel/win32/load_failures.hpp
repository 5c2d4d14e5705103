#pragma once

#include <optional>

#include "pages/error_page.hpp"
#include "pages/failed_navigation.hpp"
#include "webview2_com.hpp"

namespace keel::win32 {

// How the engine's error status ended a top-level navigation that brought no document. A
// download, an answer with no content and an address another program opens all end as
// CONNECTION_ABORTED with no HTTP status: given up, not failed.
pages::NavigationEnd navigation_end_of(COREWEBVIEW2_WEB_ERROR_STATUS status);

// The failure the user is told of for the engine's error status of a top document that could
// not be loaded; none for a navigation that was only replaced or stopped.
std::optional<pages::LoadFailure> load_failure_of(COREWEBVIEW2_WEB_ERROR_STATUS status);

}  // namespace keel::win32
