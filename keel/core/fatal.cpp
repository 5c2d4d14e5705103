#include "keel/fatal.hpp"

#include <unistd.h>

#include <cstdio>
#include <string>

#include "thread_name.hpp"

namespace keel {

void fatal(std::string_view message, std::source_location location) {
  std::string report = "thread '" + detail::current_thread_name() + "' failed at " +
                       location.file_name() + ":" + std::to_string(location.line()) + ":" +
                       std::to_string(location.column()) + ":\n" + std::string(message) + "\n";
  std::fwrite(report.data(), 1, report.size(), stderr);
  std::fflush(stderr);
  if (detail::on_keel_thread()) throw detail::ThreadAbort{};
  // No unwinding and no exit handlers: the failure may come from inside the event loop's
  // callbacks, and nothing owned by the shell is released early.
  _exit(kFatalExitStatus);
}

}  // namespace keel
