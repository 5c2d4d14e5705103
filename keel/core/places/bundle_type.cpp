#include "places/bundle_type.hpp"

namespace keel::places {

std::optional<std::string> bundle_type(const Environment& environment,
                                       std::span<const PackagedExecutable> packaged) {
  if (environment.variable("APPIMAGE")) return "appimage";
  auto executable = environment.executable();
  if (!executable) return std::nullopt;
  for (const auto& package : packaged) {
    if (package.path == *executable) return package.bundle_type;
  }
  return std::nullopt;
}

}  // namespace keel::places
