#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace keel::bridge {

// Lines about something a page can repeat at will. The first few of a flood are written as
// they come; after that one summary line with the count, at most once per interval, when the
// next line arrives. A whole interval without a line ends the flood.
class FloodLog {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;
  using Write = std::function<void(std::string_view line)>;
  // The summary of `count` lines that were held back.
  using Summary = std::function<std::string(size_t count)>;

  FloodLog(size_t first_lines, std::chrono::steady_clock::duration interval, Summary summary,
           Clock clock, Write write);

  void report(std::string_view line);

 private:
  const size_t first_lines_;
  const std::chrono::steady_clock::duration interval_;
  Summary summary_;
  Clock clock_;
  Write write_;
  size_t written_ = 0;
  size_t held_back_ = 0;
  bool seen_ = false;
  std::chrono::steady_clock::time_point last_line_;
  std::chrono::steady_clock::time_point holding_since_;
};

}  // namespace keel::bridge
