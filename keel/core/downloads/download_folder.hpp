#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "places/environment.hpp"

namespace keel::downloads {

// The folder the save dialog shows first: the user's download folder, else their home; nothing
// when neither is known.
std::optional<std::string> download_folder(const places::Environment& environment,
                                           std::string_view identifier);

}  // namespace keel::downloads
