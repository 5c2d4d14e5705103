#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace keel::site_permissions {

// What a site may be allowed to use, once the user says so. Everything else a page may ask for
// (location, the clipboard, the screen, ...) is refused without asking.
enum class Capability { notifications, camera, microphone };

// One request of a page: the capabilities it asks for together; none for anything that is
// refused without asking.
using Request = std::vector<Capability>;

// The names in the answers file: "notifications", "camera", "microphone".
std::string_view capability_name(Capability capability);
std::optional<Capability> capability_named(std::string_view name);

}  // namespace keel::site_permissions
