#pragma once

#include <source_location>
#include <string_view>

namespace keel {

// Writes the standard fatal-error report (thread name, source location, message) to stderr and
// ends the failing thread: a thread started by run_on_thread ends with a failure that its
// joiner sees; any other thread ends the process with status 101.
[[noreturn]] void fatal(std::string_view message,
                        std::source_location location = std::source_location::current());

// The process status after a fatal error.
inline constexpr int kFatalExitStatus = 101;

}  // namespace keel
