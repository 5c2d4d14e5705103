/*
 * Answers the Environment queries from the running process and its system, giving paths as UTF-8
 * text and a failed lookup as an empty result. No answer is kept here between calls.
 */
#include "places/environment.hpp"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "system/environment_variable.hpp"
#include "system/executable.hpp"
#include "system/utf8_path.hpp"

namespace keel::places {

std::optional<std::string> ProcessEnvironment::variable(std::string_view name) const {
  return system::environment_variable(std::string(name));
}

std::optional<std::string> ProcessEnvironment::read_file(const std::string& path) const {
  // Binary mode keeps the bytes as stored, so Windows translates no line endings.
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  // Moving the stream lets str() hand over its buffer instead of copying it.
  return std::move(text).str();
}

std::optional<std::string> ProcessEnvironment::current_directory() const {
  // With `ec` a failure, such as a working directory that was deleted, is reported instead of
  // thrown.
  std::error_code ec;
  auto path = std::filesystem::current_path(ec);
  if (ec) return std::nullopt;
  return system::utf8_text(path);
}

std::optional<std::string> ProcessEnvironment::executable() const {
  auto path = system::current_executable();
  if (!path) return std::nullopt;
  return system::utf8_text(*path);
}

std::optional<std::string> ProcessEnvironment::known_folder(system::KnownFolder folder) const {
  return system::known_folder(folder);
}

std::optional<std::string> ProcessEnvironment::user_registry_string(std::string_view key,
                                                                    std::string_view name) const {
  return system::user_registry_string(key, name);
}

}  // namespace keel::places
