#include "places/environment.hpp"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "system/executable.hpp"

namespace keel::places {

std::optional<std::string> ProcessEnvironment::variable(std::string_view name) const {
  const char* value = std::getenv(std::string(name).c_str());
  if (!value) return std::nullopt;
  return value;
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
  return path.string();
}

std::optional<std::string> ProcessEnvironment::executable() const {
  auto path = system::current_executable();
  if (!path) return std::nullopt;
  return path->string();
}

}  // namespace keel::places
