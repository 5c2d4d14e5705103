#pragma once

#include <string>
#include <string_view>

namespace keel::pages {

// What the user is told when a window's web view could not be made, or made again, after
// start-up: the window stays, with a way to try again, and every other window is left as it is.
inline constexpr std::string_view kWebviewFailedQuestion = "This window's page could not be shown";
inline constexpr std::string_view kCloseWindowLabel = "Close window";

// The engine's own words for why, and what each answer does.
std::string webview_failure_detail(std::string_view reason);

}  // namespace keel::pages
