#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "keel/config.hpp"
#include "keel/error.hpp"

namespace keel::system {

inline constexpr const char* kWebEngineFolderVariable = "WEBVIEW2_BROWSER_EXECUTABLE_FOLDER";

// The folder the web engine must be loaded from, when the configuration names a fixed runtime
// folder: relative paths are joined onto the executable's folder, absolute ones stand as they
// are. Nothing when no folder is configured or the executable's folder is unknown.
std::optional<std::filesystem::path> fixed_runtime_folder(
    const WebEngineInstall& install, const std::optional<std::filesystem::path>& executable);

// Sets the variable for a configured fixed runtime folder; leaves the environment untouched
// otherwise. The error names the variable and the value. Only an engine that reads the variable
// needs it: the Windows backend calls this before it creates the engine's environment; the GTK
// backend does not.
std::optional<Error> apply_fixed_runtime_folder(const WebEngineInstall& install);

}  // namespace keel::system
