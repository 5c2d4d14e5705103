#pragma once

#include <string>
#include <string_view>

#include "keel/error.hpp"
#include "places/environment.hpp"

namespace keel::places {

// The absolute path of a base directory named as pages name it ("appData", "download", ...),
// found the XDG way; the app folders are the identifier's folder in the user's config, data,
// cache and state folders. An error for an unknown name and for a directory that this system
// does not define.
Result<std::string> base_directory(std::string_view name, const Environment& environment,
                                   std::string_view identifier);

}  // namespace keel::places
