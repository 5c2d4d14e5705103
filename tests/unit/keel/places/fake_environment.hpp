/*
 * Answers every Environment query from public members that a test fills, changes or resets, so
 * path lookups do not depend on the machine running them. The members are read at each call, so a
 * change made after the object was handed to other code shows in the next answer. A key missing
 * from its map gives nullopt.
 */
#pragma once

#include <map>
#include <string>

#include "places/environment.hpp"

// An environment made of maps, for tests.
class FakeEnvironment final : public keel::places::Environment {
 public:
  // The transparent std::less<> lets find() search with a string_view without building a string
  // first.
  std::map<std::string, std::string, std::less<>> variables;
  std::map<std::string, std::string, std::less<>> files;
  std::optional<std::string> cwd = "/work";
  // Reset this to play a system that cannot tell where the program is.
  std::optional<std::string> program = "/home/ann/corvane/corvane";
  std::map<keel::system::KnownFolder, std::string> known_folders;
  // By "<key>|<name>".
  std::map<std::string, std::string, std::less<>> registry;

  std::optional<std::string> variable(std::string_view name) const override {
    return find(variables, name);
  }
  std::optional<std::string> read_file(const std::string& path) const override {
    return find(files, path);
  }
  std::optional<std::string> current_directory() const override { return cwd; }
  std::optional<std::string> executable() const override { return program; }
  std::optional<std::string> known_folder(keel::system::KnownFolder folder) const override {
    auto found = known_folders.find(folder);
    if (found == known_folders.end()) return std::nullopt;
    return found->second;
  }
  std::optional<std::string> user_registry_string(std::string_view key,
                                                  std::string_view name) const override {
    return find(registry, std::string(key) + "|" + std::string(name));
  }

 private:
  // Missing and empty stay distinct: a variable set to "" comes back as an empty string, not as
  // nullopt.
  static std::optional<std::string> find(const std::map<std::string, std::string, std::less<>>& in,
                                         std::string_view key) {
    auto found = in.find(key);
    if (found == in.end()) return std::nullopt;
    return found->second;
  }
};
