#include "pages/failed_navigation.hpp"

#include <gtest/gtest.h>

namespace {

using keel::pages::error_page_stands_in;
using keel::pages::NavigationEnd;

struct Case {
  const char* name;
  NavigationEnd end;
  bool committed;
  bool page_shown;
  bool stands_in;
};

class FailedNavigationCases : public ::testing::TestWithParam<Case> {};

TEST_P(FailedNavigationCases, KeelsPageStandsInOnlyForADocumentThatDidNotArrive) {
  const auto& c = GetParam();
  EXPECT_EQ(error_page_stands_in(c.end, c.committed, c.page_shown), c.stands_in);
}

INSTANTIATE_TEST_SUITE_P(
    Navigations, FailedNavigationCases,
    ::testing::Values(
        // A download, a 204, a link another program opens: the user's page stays.
        Case{"given_up_over_a_page", NavigationEnd::given_up, false, true, false},
        // Nothing to keep: the window's first load, or its web view made anew.
        Case{"given_up_before_any_page", NavigationEnd::given_up, false, false, true},
        // The new document had replaced the page, then could not be finished.
        Case{"given_up_after_it_replaced_the_page", NavigationEnd::given_up, true, true, true},
        Case{"failed_over_a_page", NavigationEnd::failed, false, true, true},
        Case{"failed_before_any_page", NavigationEnd::failed, false, false, true},
        Case{"failed_after_commit", NavigationEnd::failed, true, true, true},
        Case{"stopped_over_a_page", NavigationEnd::stopped, false, true, false},
        Case{"stopped_before_any_page", NavigationEnd::stopped, false, false, false},
        Case{"stopped_after_commit", NavigationEnd::stopped, true, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
