#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace keel::engine {

// Where the system's web engine on Windows (the WebView2 runtime) is installed, found before a
// web view is created. Paths are UTF-8 with backslashes.
struct EngineInstallation {
  enum class Kind { fixed_folder, installed };
  Kind kind;
  std::string folder;   // the browser folder, or the installed runtime's version folder
  std::string version;  // the installed runtime's version; empty for a fixed folder
};

// The two halves of the system's registry that hold installations.
enum class RegistryHive { machine, user };

// What discovery reads from the system; the backend answers from the real one.
struct EngineProbe {
  // An environment variable's value, nothing when it is not set.
  std::function<std::optional<std::string>(std::string_view name)> environment;
  // A string value of a registry key under the hive's SOFTWARE key (for the machine hive in
  // its 32-bit view, where the engine's updater writes); nothing when absent.
  std::function<std::optional<std::string>(RegistryHive, std::string_view key,
                                           std::string_view value)>
      registry_string;
  std::function<bool(std::string_view path)> file_exists;
};

// The engine's library inside a browser or version folder, for this program's processor.
std::string engine_library(std::string_view folder);

// Why no installation can be used: there is none, or every one is older than keel supports
// (engine/runtime_version.hpp); then the version of the first found.
struct NoEngine {
  std::optional<std::string> too_old;
};

// The folder the configuration names, when it names one (system/runtime_folder.hpp); otherwise
// the folder named by the engine's own variable when it is set; otherwise the first installed
// runtime of the updater's client keys, per machine then per user for each channel, stable
// first, that is not too old. A named folder decides alone: one without the engine's library is
// not replaced by an installed runtime.
std::variant<EngineInstallation, NoEngine> find_engine(
    const EngineProbe& probe, const std::optional<std::string>& configured_folder);

// The missing-engine dialog's texts. The content holds one link in the dialog's markup.
inline constexpr std::string_view kEngineDownloadUrl =
    "https://developer.microsoft.com/microsoft-edge/webview2/";
std::string missing_engine_message(const NoEngine& lack);
inline constexpr std::string_view kMissingEngineTitle = "Error";
// The error that window creation fails with after the dialog.
std::string missing_engine_error(const NoEngine& lack);

}  // namespace keel::engine
