/*
 * Limits repeated log lines by judging each arrival against the injected clock; no timer runs, so
 * a held-back count waits for the next report.
 */
#include "bridge/flood_log.hpp"

namespace keel::bridge {

FloodLog::FloodLog(size_t first_lines, std::chrono::steady_clock::duration interval,
                   Summary summary, Clock clock, Write write)
    : first_lines_(first_lines),
      interval_(interval),
      summary_(std::move(summary)),
      clock_(std::move(clock)),
      write_(std::move(write)) {}

void FloodLog::report(std::string_view line) {
  auto now = clock_();
  bool flood_over = seen_ && now - last_line_ >= interval_;
  seen_ = true;
  last_line_ = now;
  // This comes before written_ is reset and the line written, so an ended flood's count precedes
  // the next flood's first line.
  if (held_back_ > 0 && (flood_over || now - holding_since_ >= interval_)) {
    write_(summary_(held_back_));
    held_back_ = 0;
  }
  if (flood_over) written_ = 0;
  if (written_ < first_lines_) {
    ++written_;
    write_(line);
    return;
  }
  if (held_back_++ == 0) holding_since_ = now;
}

}  // namespace keel::bridge
