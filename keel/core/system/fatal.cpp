#include "keel/fatal.hpp"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "system/thread_name.hpp"

namespace keel {

void fatal(std::string_view message, SourceLocation location) {
  std::string at = std::string(location.file) + ":" + std::to_string(location.line);
  if (location.column != 0) at += ":" + std::to_string(location.column);
  std::string report = "thread '" + system::current_thread_name() + "' failed at " + at + ":\n" +
                       std::string(message) + "\n";
  std::fwrite(report.data(), 1, report.size(), stderr);
  std::fflush(stderr);
  if (system::on_keel_thread()) throw system::ThreadAbort{};
  // No unwinding and no exit handlers: the failure may come from inside the event loop's
  // callbacks, and nothing owned by the shell is released early.
  std::_Exit(kFatalExitStatus);
}

}  // namespace keel
