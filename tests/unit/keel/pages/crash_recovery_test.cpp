/*
 * Runs CrashRecovery against a clock the test sets by hand. Each case lists crash times and the
 * response expected for each, and one CrashRecovery object takes the whole list, since its answer
 * depends on the crash before.
 */
#include "pages/crash_recovery.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {

using keel::pages::CrashRecovery;
using namespace std::chrono_literals;
using Response = CrashRecovery::Response;

struct Case {
  const char* name;
  std::vector<std::chrono::seconds> crashes;  // since the first
  std::vector<Response> responses;
};

class CrashRecoveryCases : public ::testing::TestWithParam<Case> {};

TEST_P(CrashRecoveryCases, ReloadsOnceAndShowsTheErrorPageForACrashWithinAMinute) {
  std::chrono::steady_clock::time_point start{1h}, now = start;
  // The clock reads now by reference, so now must be set before each call to crashed.
  CrashRecovery recovery([&] { return now; });
  std::vector<Response> responses;
  for (auto at : GetParam().crashes) {
    now = start + at;
    responses.push_back(recovery.crashed());
  }
  EXPECT_EQ(responses, GetParam().responses);
}

// The limit itself is outside the minute: 59s shows the page, 60s reloads. In three_in_a_row the
// last crash is 80s after the first but 50s after the second, so it still shows the page.
INSTANTIATE_TEST_SUITE_P(
    Crashes, CrashRecoveryCases,
    ::testing::Values(
        Case{"one", {0s}, {Response::reload}},
        Case{"again_at_once", {0s, 0s}, {Response::reload, Response::show_error_page}},
        Case{"again_just_within", {0s, 59s}, {Response::reload, Response::show_error_page}},
        Case{"again_after_a_minute", {0s, 60s}, {Response::reload, Response::reload}},
        // Each crash counts from the one before it, even when it showed the page.
        Case{"three_in_a_row",
             {0s, 30s, 80s},
             {Response::reload, Response::show_error_page, Response::show_error_page}},
        Case{"spread_out", {0s, 61s, 122s}, {Response::reload, Response::reload, Response::reload}},
        Case{"loop_then_quiet",
             {0s, 10s, 200s},
             {Response::reload, Response::show_error_page, Response::reload}}),
    [](const auto& info) { return info.param.name; });

}  // namespace
