#include "pages/hang_watch.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using keel::pages::HangWatch;
using namespace std::chrono_literals;
using Response = HangWatch::Response;

// What happens to the page, in order: a report "r" at a time since the first, the user's
// answer "a", or a new page "p".
struct Step {
  char what;
  std::chrono::seconds at = 0s;
};

struct Case {
  const char* name;
  std::vector<Step> steps;
  std::vector<Response> responses;  // one per report
};

class HangWatchCases : public ::testing::TestWithParam<Case> {};

TEST_P(HangWatchCases, WaitsAndAsksOnlyAfterASustainedHang) {
  std::chrono::steady_clock::time_point start{1h}, now = start;
  HangWatch watch([&] { return now; });
  std::vector<Response> responses;
  for (const auto& step : GetParam().steps) {
    now = start + step.at;
    if (step.what == 'r') responses.push_back(watch.unresponsive());
    if (step.what == 'a') watch.answered();
    if (step.what == 'p') watch.page_replaced();
  }
  EXPECT_EQ(responses, GetParam().responses);
}

constexpr auto W = Response::wait;
constexpr auto A = Response::ask;

INSTANTIATE_TEST_SUITE_P(
    Hangs, HangWatchCases,
    ::testing::Values(
        Case{"one_report_waits", {{'r', 0s}}, {W}},
        Case{"two_reports_wait", {{'r', 0s}, {'r', 5s}}, {W, W}},
        Case{"the_third_report_asks", {{'r', 0s}, {'r', 5s}, {'r', 10s}}, {W, W, A}},
        // The engine's reports may come close together: the count decides, not the clock.
        Case{"reports_at_once", {{'r', 0s}, {'r', 0s}, {'r', 0s}}, {W, W, A}},
        // Unanswered, the question is not asked twice.
        Case{"asked_once_while_unanswered",
             {{'r', 0s}, {'r', 5s}, {'r', 10s}, {'r', 15s}, {'r', 20s}, {'r', 25s}, {'r', 30s}},
             {W, W, A, W, W, W, W}},
        // To keep waiting: asked again after another sustained stretch.
        Case{"asked_again_after_waiting",
             {{'r', 0s}, {'r', 5s}, {'r', 10s}, {'a', 12s}, {'r', 15s}, {'r', 20s}, {'r', 25s}},
             {W, W, A, W, W, A}},
        // Reports further apart than a hang lasts: the page answered between them.
        Case{"separate_hangs",
             {{'r', 0s}, {'r', 5s}, {'r', 36s}, {'r', 41s}, {'r', 72s}},
             {W, W, W, W, W}},
        Case{"just_within_one_hang", {{'r', 0s}, {'r', 30s}, {'r', 60s}}, {W, W, A}},
        // A new document, or the page's process ended: counting starts over.
        Case{"a_new_page_starts_over",
             {{'r', 0s}, {'r', 5s}, {'p', 6s}, {'r', 10s}, {'r', 15s}, {'r', 20s}},
             {W, W, W, W, A}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
