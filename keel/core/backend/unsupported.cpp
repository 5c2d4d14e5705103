/*
 * Builds the error text in one place.
 */
#include "backend/unsupported.hpp"

#include <string>

namespace keel {

Error unsupported(std::string_view what) {
  std::string text = "not supported on this platform";
  // "menu bars" gives "not supported on this platform: menu bars"; an empty `what` adds no colon.
  if (!what.empty()) text += ": " + std::string(what);
  return Error{std::move(text)};
}

}  // namespace keel
