#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "keel/config.hpp"

namespace keel::system {

// The engine's own variable for a fixed runtime folder, which the user may set; every program
// that sees it in its environment, children of this one included, takes its engine from there.
inline constexpr const char* kWebEngineFolderVariable = "WEBVIEW2_BROWSER_EXECUTABLE_FOLDER";

// The folder the web engine must be loaded from, when the configuration names a fixed runtime
// folder: relative paths are joined onto the executable's folder, absolute ones stand as they
// are. Nothing when no folder is configured or the executable's folder is unknown.
std::optional<std::filesystem::path> fixed_runtime_folder(
    const WebEngineInstall& install, const std::optional<std::filesystem::path>& executable);

// The configured fixed runtime folder of this executable, as UTF-8, for the engine's loader
// (engine/engine_discovery.hpp). It is handed over rather than put into the process environment
// as the engine's variable, which would reach every program this one starts. Only the Windows
// backend looks for a runtime.
std::optional<std::string> configured_runtime_folder(const WebEngineInstall& install);

}  // namespace keel::system
