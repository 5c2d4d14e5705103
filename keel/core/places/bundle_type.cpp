#include "places/bundle_type.hpp"

#include <fstream>
#include <system_error>

#include "places/path_scope.hpp"
#include "places/windows_names.hpp"

namespace keel::places {
namespace {

// dpkg keeps one file list per installed package, "<package>.list", a path per line.
bool installed_by_dpkg(const std::string& executable, const std::filesystem::path& dpkg_info) {
  std::error_code ec;
  for (std::filesystem::directory_iterator it(dpkg_info, ec), end; !ec && it != end;
       it.increment(ec)) {
    if (it->path().extension() != ".list") continue;
    std::ifstream list(it->path());
    for (std::string line; std::getline(list, line);) {
      if (line == executable) return true;
    }
  }
  return false;
}

// The installer records where it put the program under the identifier's uninstall entry.
bool installed_by_installer(const Environment& environment, std::string_view identifier) {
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
  return std::holds_alternative<ScopePath>(installed) &&
         std::holds_alternative<ScopePath>(running) &&
         std::get<ScopePath>(installed).key == std::get<ScopePath>(running).key;
}

}  // namespace

std::optional<std::string> bundle_type(const Environment& environment, std::string_view identifier,
                                       paths::PathStyle style,
                                       const std::filesystem::path& dpkg_info) {
  if (style == paths::PathStyle::windows) {
    if (installed_by_installer(environment, identifier)) return "nsis";
    return std::nullopt;
  }
  if (environment.variable("APPIMAGE")) return "appimage";
  auto executable = environment.executable();
  // Packages install under /usr or /opt; anywhere else the lists need not be read.
  if (!executable || !(executable->starts_with("/usr/") || executable->starts_with("/opt/"))) {
    return std::nullopt;
  }
  if (installed_by_dpkg(*executable, dpkg_info)) return "deb";
  return std::nullopt;
}

}  // namespace keel::places
