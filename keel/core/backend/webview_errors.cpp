/*
 * Formats the label errors; the label goes in verbatim between double quotes, so even an empty one
 * shows up, as "" at the end of "no window is labelled".
 */
#include "backend/webview_errors.hpp"

#include <string>

namespace keel {

Error no_such_window(std::string_view label) {
  return Error{"no window is labelled \"" + std::string(label) + "\""};
}

Error no_such_webview(std::string_view label) {
  return Error{"no web view is labelled \"" + std::string(label) + "\""};
}

Error devtools_switched_off(std::string_view label) {
  return Error{"the developer tools of web view \"" + std::string(label) + "\" are switched off"};
}

}  // namespace keel
