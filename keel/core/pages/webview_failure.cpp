/*
 * Quotes the engine's reason unchanged, then explains both answers after a blank line.
 */
#include "pages/webview_failure.hpp"

namespace keel::pages {

std::string webview_failure_detail(std::string_view reason) {
  return "The web engine said: " + std::string(reason) +
         "\n\nReload tries again. Closing this window leaves the others as they are.";
}

}  // namespace keel::pages
