#pragma once

#include <string>
#include <string_view>

#include "site_permissions/capability.hpp"

namespace keel::site_permissions {

// What the prompt for a request says, naming the product and the site.
struct Prompt {
  std::string question;  // "Allow app.example.com to use your camera and microphone?"
  std::string detail;    // "Corvane remembers your answer for this site."
};

inline constexpr std::string_view kAllowLabel = "Allow";
inline constexpr std::string_view kDenyLabel = "Deny";

// `origin`: the site's serialised origin, shown as its host and port.
Prompt prompt_for(std::string_view product, std::string_view origin, const Request& request);

}  // namespace keel::site_permissions
