#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "keel/error.hpp"

namespace keel {

struct ThreadRun {
  // The system's description when the thread could not be created.
  std::optional<Error> spawn_error;
  // The thread ended through keel::fatal (its report is already written).
  bool failed = false;
};

// Runs `body` on a new thread named `name` with `stack_bytes` of reserved stack and joins it
// at once.
[[nodiscard]] ThreadRun run_on_thread(const std::string& name, std::size_t stack_bytes,
                                      std::function<void()> body);

}  // namespace keel
