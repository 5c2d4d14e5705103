/*
 * Puts what the path lookups need from the outside world behind an interface, so that another
 * implementation can supply the answers. Each query returns an optional: an absent answer is an
 * ordinary result, and the caller picks the fallback or the error.
 */
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "system/windows_facts.hpp"

namespace keel::places {

// What the path and app groups read from the process and its user's settings.
class Environment {
 public:
  // Virtual, so that deleting an implementation through an Environment pointer runs its own
  // destructor.
  virtual ~Environment() = default;

  virtual std::optional<std::string> variable(std::string_view name) const = 0;
  // ProcessEnvironment gives an empty string for an empty file, and nothing for one it cannot
  // open.
  virtual std::optional<std::string> read_file(const std::string& path) const = 0;
  virtual std::optional<std::string> current_directory() const = 0;
  virtual std::optional<std::string> executable() const = 0;
  // What Windows keeps (system/windows_facts.hpp); nothing elsewhere.
  virtual std::optional<std::string> known_folder(system::KnownFolder folder) const = 0;
  virtual std::optional<std::string> user_registry_string(std::string_view key,
                                                          std::string_view name) const = 0;
};

// The running process's own.
class ProcessEnvironment final : public Environment {
 public:
  std::optional<std::string> variable(std::string_view name) const override;
  std::optional<std::string> read_file(const std::string& path) const override;
  std::optional<std::string> current_directory() const override;
  std::optional<std::string> executable() const override;
  std::optional<std::string> known_folder(system::KnownFolder folder) const override;
  std::optional<std::string> user_registry_string(std::string_view key,
                                                  std::string_view name) const override;
};

}  // namespace keel::places
