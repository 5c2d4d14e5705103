#pragma once

#include <chrono>
#include <optional>
#include <string_view>
#include <utility>

#include "pages/crash_recovery.hpp"

namespace keel::pages {

// What a window does while the engine says its page does not respond. A busy page is no crashed
// one: the window waits, keeping the page and what the user typed into it, and asks the user
// (reload, or keep waiting) only once the hang has lasted; it never reloads unasked. The engine
// repeats its report every few seconds for as long as the page does not respond, so a hang is
// sustained after kReportsBeforeAsking reports in a row; reports further apart than
// kSameHang belong to two hangs, the page having answered between them. One per web view.
class HangWatch {
 public:
  using Clock = CrashRecovery::Clock;
  enum class Response { wait, ask };

  static constexpr int kReportsBeforeAsking = 3;
  static constexpr std::chrono::seconds kSameHang{30};

  HangWatch() : HangWatch(std::chrono::steady_clock::now) {}
  explicit HangWatch(Clock clock) : clock_(std::move(clock)) {}

  // The engine reports the page unresponsive: ask, once per sustained hang and never while the
  // user is being asked, or wait.
  Response unresponsive();
  // The user answered: to keep waiting, after which another sustained hang is asked about
  // again, or to reload.
  void answered();
  // The page is another now: a new document, or its process ended.
  void page_replaced();

 private:
  Clock clock_;
  int reports_ = 0;
  std::optional<std::chrono::steady_clock::time_point> last_report_;
  bool asking_ = false;
};

// The question after a sustained hang, in the user's terms.
inline constexpr std::string_view kHangQuestion = "This page is not responding";
inline constexpr std::string_view kHangDetail =
    "You can wait for it, or reload it. Reloading loses what the page has not saved.";
inline constexpr std::string_view kWaitLabel = "Wait";

}  // namespace keel::pages
