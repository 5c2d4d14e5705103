#include "bridge/flood_log.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace std::chrono_literals;
using keel::bridge::FloodLog;

// A flood log with three full lines and a 10 s interval, on a clock the test moves.
class FloodLogTest : public ::testing::Test {
 protected:
  // Reports `count` lines, `step` apart.
  void report(int count, std::chrono::steady_clock::duration step = 0s) {
    for (int i = 0; i < count; ++i) {
      log_.report("line");
      now_ += step;
    }
  }
  std::vector<std::string> written_;
  std::chrono::steady_clock::time_point now_;
  FloodLog log_{3, 10s, [](size_t count) { return std::to_string(count) + " more"; },
                [this] { return now_; },
                [this](std::string_view line) { written_.emplace_back(line); }};
};

TEST_F(FloodLogTest, WritesTheFirstLinesOfAFloodAndHoldsBackTheRest) {
  report(100000);
  EXPECT_EQ(written_, (std::vector<std::string>{"line", "line", "line"}));
}

TEST_F(FloodLogTest, SummarisesAtMostOncePerInterval) {
  report(3);
  report(1000, 1s);                      // 1000 s of one line a second
  ASSERT_EQ(written_.size(), 3u + 99u);  // the last ten are still held back
  EXPECT_EQ(written_[3], "10 more");
  for (size_t i = 4; i < written_.size(); ++i)
    EXPECT_EQ(written_[i], "10 more") << i;
}

TEST_F(FloodLogTest, AQuietIntervalEndsTheFloodWithItsSummary) {
  report(5);
  now_ += 10s;
  report(4);
  EXPECT_EQ(written_,
            (std::vector<std::string>{"line", "line", "line", "2 more", "line", "line", "line"}));
}

TEST_F(FloodLogTest, LinesSpreadOutAreAllWritten) {
  report(20, 11s);
  EXPECT_EQ(written_.size(), 20u);
}

}  // namespace
