#include "places/environment.hpp"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "system/environment_variable.hpp"
#include "system/executable.hpp"

namespace keel::places {
namespace {

// The path in UTF-8, whatever the system's narrow encoding.
std::string utf8(const std::filesystem::path& path) {
  auto text = path.u8string();
  return std::string(text.begin(), text.end());
}

}  // namespace

std::optional<std::string> ProcessEnvironment::variable(std::string_view name) const {
  return system::environment_variable(std::string(name));
}

std::optional<std::string> ProcessEnvironment::read_file(const std::string& path) const {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return std::move(text).str();
}

std::optional<std::string> ProcessEnvironment::current_directory() const {
  std::error_code ec;
  auto path = std::filesystem::current_path(ec);
  if (ec) return std::nullopt;
  return utf8(path);
}

std::optional<std::string> ProcessEnvironment::executable() const {
  auto path = system::current_executable();
  if (!path) return std::nullopt;
  return utf8(*path);
}

std::optional<std::string> ProcessEnvironment::known_folder(system::KnownFolder folder) const {
  return system::known_folder(folder);
}

std::optional<std::string> ProcessEnvironment::user_registry_string(std::string_view key,
                                                                    std::string_view name) const {
  return system::user_registry_string(key, name);
}

}  // namespace keel::places
