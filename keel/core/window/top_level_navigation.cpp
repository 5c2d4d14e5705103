/*
 * Refuses addresses that parse with the scheme "file" and allows the rest.
 */
#include "top_level_navigation.hpp"

#include "keel/url.hpp"

namespace keel::window {

bool top_level_navigation_allowed(std::string_view address) {
  auto url = Url::parse(address);
  return !url || url->scheme() != "file";
}

}  // namespace keel::window
