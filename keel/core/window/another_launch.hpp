#pragma once

#include <optional>
#include <span>
#include <string>

#include "keel/config.hpp"

namespace keel::window {

// When the program is launched while it runs, the running process brings one of its windows
// forward and the new launch ends: two processes never share the website data. The window is
// the first of the configured windows that is open; none when all of them have closed.
std::optional<std::string> window_brought_forward(std::span<const WindowConfig> configured,
                                                  std::span<const std::string> open_labels);

}  // namespace keel::window
