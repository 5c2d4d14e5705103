#pragma once

#include <filesystem>
#include <string>

namespace keel::detail {

// Sets a variable of the process's environment, where the system's own libraries read it too;
// false when the system refuses.
bool set_environment_variable(const std::string& name, const std::filesystem::path& value);

}  // namespace keel::detail
