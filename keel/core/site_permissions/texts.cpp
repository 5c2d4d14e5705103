/*
 * Words the permission prompt: what builds the phrase for the requested capabilities and
 * prompt_for sets it between the site and the question mark.
 */
#include "site_permissions/texts.hpp"

#include <algorithm>

#include "keel/url.hpp"

namespace keel::site_permissions {
namespace {

bool asks(const Request& request, Capability capability) {
  return std::find(request.begin(), request.end(), capability) != request.end();
}

// The wording follows a fixed order, whatever the order of the request, and a repeated capability
// is named once. All three give "show notifications and use your camera and microphone"; the
// microphone alone gives "use your microphone". An empty request gives an empty phrase, which
// decide prevents by refusing it earlier.
std::string what(const Request& request) {
  std::string devices;
  if (asks(request, Capability::camera)) devices = "camera";
  if (asks(request, Capability::microphone)) {
    devices += devices.empty() ? "microphone" : " and microphone";
  }
  std::string uses = devices.empty() ? "" : "use your " + devices;
  if (!asks(request, Capability::notifications)) return uses;
  return uses.empty() ? "show notifications" : "show notifications and " + uses;
}

}  // namespace

Prompt prompt_for(std::string_view product, std::string_view origin, const Request& request) {
  auto url = Url::parse(origin);
  // An origin that does not parse is shown as it stands.
  std::string site = url ? std::string(url->host()) : std::string(origin);
  return Prompt{"Allow " + site + " to " + what(request) + "?",
                std::string(product) + " remembers your answer for this site."};
}

}  // namespace keel::site_permissions
