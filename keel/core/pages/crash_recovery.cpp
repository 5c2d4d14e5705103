/*
 * Judges each crash by its distance from the previous one: crashes at 0, 50 and 110 seconds give a
 * reload, the error page, then a reload, since exactly one minute is outside the window.
 */
#include "crash_recovery.hpp"

namespace keel::pages {

CrashRecovery::Response CrashRecovery::crashed() {
  auto now = clock_();
  bool again_soon = last_crash_ && now - *last_crash_ < kCrashLoopWindow;
  last_crash_ = now;
  return again_soon ? Response::show_error_page : Response::reload;
}

}  // namespace keel::pages
