/*
 * Works out where a configured fixed runtime lies. configured_runtime_folder supplies the running
 * executable and returns text; fixed_runtime_folder takes the executable as an argument and
 * touches no system state.
 */
#include "system/runtime_folder.hpp"

#include "system/executable.hpp"

namespace keel::system {
namespace {

// The path as UTF-8, on every system (a Windows path's narrow form is the code page's).
std::string utf8_text(const std::filesystem::path& path) {
  // u8string yields char8_t units in C++20, so they are copied one by one into a plain string.
  auto text = path.u8string();
  return std::string(text.begin(), text.end());
}

}  // namespace

std::optional<std::filesystem::path> fixed_runtime_folder(
    const WebEngineInstall& install, const std::optional<std::filesystem::path>& executable) {
  if (install.kind != WebEngineInstall::Kind::fixed_runtime) return std::nullopt;
  std::filesystem::path folder(install.fixed_runtime_path);
  if (folder.is_absolute()) return folder;
  if (!executable || !executable->has_parent_path()) return std::nullopt;
  // With the program at /opt/app/keel, "runtime" becomes /opt/app/runtime.
  return executable->parent_path() / folder;
}

std::optional<std::string> configured_runtime_folder(const WebEngineInstall& install) {
  // Checked here too, so the executable is not looked up needlessly.
  if (install.kind != WebEngineInstall::Kind::fixed_runtime) return std::nullopt;
  auto folder = fixed_runtime_folder(install, current_executable());
  if (!folder) return std::nullopt;
  return utf8_text(*folder);
}

}  // namespace keel::system
