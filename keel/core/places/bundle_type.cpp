#include "places/bundle_type.hpp"

#include <fstream>
#include <system_error>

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

}  // namespace

std::optional<std::string> bundle_type(const Environment& environment,
                                       const std::filesystem::path& dpkg_info) {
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
