#pragma once

#include <cstdint>
#include <string_view>
#include <version>
#ifdef __cpp_lib_source_location
#include <source_location>
#endif

namespace keel {

// Where a fatal error was raised. The clang that builds the fuzz targets lacks the built-in
// behind std::source_location; there the line stands without its column.
struct SourceLocation {
  const char* file = "";
  uint32_t line = 0;
  uint32_t column = 0;

#ifdef __cpp_lib_source_location
  static constexpr SourceLocation current(
      std::source_location at = std::source_location::current()) {
    return {at.file_name(), at.line(), at.column()};
  }
#else
  static constexpr SourceLocation current(const char* file = __builtin_FILE(),
                                          uint32_t line = __builtin_LINE()) {
    return {file, line, 0};
  }
#endif
};

// Writes the standard fatal-error report (thread name, source location, message) to stderr and
// ends the failing thread: a thread started by run_on_thread ends with a failure that its
// joiner sees; any other thread ends the process with status 101.
[[noreturn]] void fatal(std::string_view message,
                        SourceLocation location = SourceLocation::current());

// The process status after a fatal error.
inline constexpr int kFatalExitStatus = 101;

}  // namespace keel
