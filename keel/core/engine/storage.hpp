#pragma once

#include <optional>
#include <span>
#include <string>

#include "keel/error.hpp"

namespace keel::engine {

// Makes each of the folders where website data (cookies, logins, storage) and the user's
// answers are kept when missing, and writes a file in each once. A folder that cannot be made
// because a file stands in its path is an error: the engine cannot start there. One that cannot
// be made for another reason, or cannot be written (read-only, full), is said once on stderr:
// the engine runs, reading what is there, and what changes is kept for this run only.
std::optional<Error> check_storage(std::span<const std::string> folders);

}  // namespace keel::engine
