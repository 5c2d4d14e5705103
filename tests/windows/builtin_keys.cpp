// Prints the keys of the built-in groups' default sets, the commands the program grants its own
// pages, as a JSON array: the scripted engine's scenarios call each of them.

#include <cstdio>

#include <nlohmann/json.hpp>

#include "builtin_groups.hpp"

int main() {
  nlohmann::json keys = nlohmann::json::array();
  for (const auto* vocabulary : keel::groups::builtin_vocabularies()) {
    auto group = vocabulary->plugin.substr(vocabulary->plugin.find(':') + 1);
    for (auto command : vocabulary->default_commands) {
      keys.push_back("plugin:" + std::string(group) + "|" + std::string(command));
    }
  }
  std::puts(keys.dump().c_str());
}
