/*
 * Scans in configuration order, so the order of open_labels has no effect, and returns nullopt
 * when either list is empty or nothing matches.
 */
#include "another_launch.hpp"

#include <algorithm>

namespace keel::window {

std::optional<std::string> window_brought_forward(std::span<const WindowConfig> configured,
                                                  std::span<const std::string> open_labels) {
  for (const auto& window : configured) {
    if (std::find(open_labels.begin(), open_labels.end(), window.label) != open_labels.end()) {
      return window.label;
    }
  }
  return std::nullopt;
}

}  // namespace keel::window
