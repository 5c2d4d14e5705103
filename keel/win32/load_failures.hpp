#pragma once

#include <optional>

#include "pages/error_page.hpp"
#include "webview2_com.hpp"

namespace keel::win32 {

// The failure the user is told of for the engine's error status of a top document that could
// not be loaded; none for a navigation that was only replaced or stopped.
std::optional<pages::LoadFailure> load_failure_of(COREWEBVIEW2_WEB_ERROR_STATUS status);

}  // namespace keel::win32
