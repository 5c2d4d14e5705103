#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <utility>

namespace keel::pages {

// What a window does when the engine's process behind its web view has crashed: the window
// stays and reloads its page once by itself; a crash that follows the last one within a minute
// shows keel's error page instead, so that a page that crashes the engine every time cannot
// keep the window in a loop. One per web view.
class CrashRecovery {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;
  enum class Response { reload, show_error_page };

  static constexpr std::chrono::minutes kCrashLoopWindow{1};

  CrashRecovery() : CrashRecovery(std::chrono::steady_clock::now) {}
  explicit CrashRecovery(Clock clock) : clock_(std::move(clock)) {}

  Response crashed();

 private:
  Clock clock_;
  std::optional<std::chrono::steady_clock::time_point> last_crash_;
};

}  // namespace keel::pages
