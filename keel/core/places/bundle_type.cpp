/*
 * Works out the installed form from traces an installation leaves: a registry entry for Windows
 * paths, a variable or the executable's path for POSIX ones. A fact that cannot be read counts as
 * no match, so the answer is then empty rather than an error.
 */
#include "places/bundle_type.hpp"

#include "places/path_scope.hpp"
#include "places/windows_names.hpp"

namespace keel::places {
namespace {

// The installer records where it put the program under the identifier's uninstall entry.
bool installed_by_installer(const Environment& environment, std::string_view identifier) {
  // The identifier becomes the last part of a registry key, so it must be one plain name.
  if (!names_one_windows_entry(identifier)) return false;
  auto location = environment.user_registry_string(
      "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + std::string(identifier),
      "InstallLocation");
  auto executable = environment.executable();
  if (!location || !executable) return false;
  // Both in the one form Windows would compare them in.
  using paths::PathStyle;
  auto installed = scope_path(*location, PathStyle::windows, true);
  auto running =
      scope_path(paths::dirname(*executable, PathStyle::windows), PathStyle::windows, true);
  // Two paths that both fail to convert are no match; the keys are read only once both are known
  // to be valid.
  return std::holds_alternative<ScopePath>(installed) &&
         std::holds_alternative<ScopePath>(running) &&
         std::get<ScopePath>(installed).key == std::get<ScopePath>(running).key;
}

}  // namespace

std::optional<std::string> bundle_type(const Environment& environment, std::string_view identifier,
                                       std::span<const PackagedExecutable> packaged,
                                       paths::PathStyle style) {
  if (style == paths::PathStyle::windows) {
    if (installed_by_installer(environment, identifier)) return "nsis";
    return std::nullopt;
  }
  // Tested before the package paths, and only for being present: its value is not used.
  if (environment.variable("APPIMAGE")) return "appimage";
  auto executable = environment.executable();
  if (!executable) return std::nullopt;
  for (const auto& package : packaged) {
    // The text must match exactly; neither path is normalized first.
    if (package.path == *executable) return package.bundle_type;
  }
  return std::nullopt;
}

}  // namespace keel::places
