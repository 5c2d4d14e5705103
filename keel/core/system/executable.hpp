#pragma once

#include <filesystem>
#include <optional>

namespace keel::system {

// The running program's file; nothing when the system does not say.
std::optional<std::filesystem::path> current_executable();

}  // namespace keel::system
