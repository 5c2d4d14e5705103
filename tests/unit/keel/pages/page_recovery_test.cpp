/*
 * Feeds PageRecovery sequences of backend events and checks the two answers it then gives: whether
 * it waits for the network, and whether it reloads once the network returns. Each table row starts
 * from a fresh object, so the result depends on the order of events within that row alone. A
 * separate test drives crashed() under a clock held still.
 */
#include "pages/page_recovery.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {

using keel::pages::CrashRecovery;
using keel::pages::LoadFailure;
using keel::pages::PageRecovery;

// What the backend reports: an error page requested for a failure, or a document committed.
struct Event {
  // The test reads failure only for a requested event; its default lets kCommitted be built from
  // the kind alone.
  enum class Kind { requested, committed } kind;
  LoadFailure failure = LoadFailure::unreachable;
};
constexpr Event kCommitted{Event::Kind::committed};
constexpr Event requested(LoadFailure failure) {
  return {Event::Kind::requested, failure};
}

struct Case {
  const char* name;
  std::vector<Event> events;
  // May be true while the reload flag is false: a requested error page that is not committed yet
  // already waits, but does not reload.
  bool waits_for_network;
  bool reloads_when_network_returns;
};

class PageRecoveryCases : public ::testing::TestWithParam<Case> {};

TEST_P(PageRecoveryCases, RetryOnlyAShownErrorPageThatTheNetworkCanMend) {
  PageRecovery recovery;
  for (const auto& event : GetParam().events) {
    if (event.kind == Event::Kind::requested) {
      recovery.error_page_requested(event.failure);
    } else {
      recovery.committed();
    }
  }
  // Both answers are read once, after the last event. With unreachable requested and then two
  // commits, the first commit shows the error page and the second replaces it, so the reload
  // answer falls back to false while the waiting answer stays true.
  EXPECT_EQ(recovery.waits_for_network(), GetParam().waits_for_network);
  EXPECT_EQ(recovery.reloads_when_network_returns(), GetParam().reloads_when_network_returns);
}

INSTANTIATE_TEST_SUITE_P(
    Events, PageRecoveryCases,
    ::testing::Values(
        Case{"nothing_failed", {}, false, false}, Case{"a_page_shown", {kCommitted}, false, false},
        // Not yet shown: the page that failed may still be replaced by another navigation.
        Case{"requested", {requested(LoadFailure::unreachable)}, true, false},
        Case{"unreachable_shown", {requested(LoadFailure::unreachable), kCommitted}, true, true},
        Case{"insecure_shown",
             {requested(LoadFailure::insecure_connection), kCommitted},
             true,
             true},
        Case{"server_error_shown", {requested(LoadFailure::server_error), kCommitted}, true, true},
        // The network is not what a crash needs.
        Case{"crash_page_shown", {requested(LoadFailure::crashed), kCommitted}, false, false},
        Case{"left_for_another_page",
             {requested(LoadFailure::unreachable), kCommitted, kCommitted},
             true,
             false},
        Case{"crash_after_an_unreachable_page",
             {requested(LoadFailure::unreachable), kCommitted, requested(LoadFailure::crashed),
              kCommitted},
             false,
             false},
        Case{"unreachable_after_a_crash_page",
             {requested(LoadFailure::crashed), kCommitted, requested(LoadFailure::unreachable),
              kCommitted},
             true,
             true}),
    [](const auto& info) { return info.param.name; });

TEST(PageRecovery, ReloadsAfterACrashThenShowsTheErrorPageForAnotherSoon) {
  // The clock does not move between the two calls, so both crashes fall at the same instant: the
  // first gets a reload, the second the error page. The lambda captures now by reference, so now
  // has to be declared before recovery.
  std::chrono::steady_clock::time_point now{std::chrono::hours(1)};
  PageRecovery recovery([&] { return now; });
  EXPECT_EQ(recovery.crashed(), CrashRecovery::Response::reload);
  EXPECT_EQ(recovery.crashed(), CrashRecovery::Response::show_error_page);
}

}  // namespace
