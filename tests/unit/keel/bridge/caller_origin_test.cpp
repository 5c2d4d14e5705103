/*
 * Checks the comparison of a frame's shown origin with a caller's. A different host or port fails,
 * and "null" or an empty origin does not match even itself, so equal text alone is not enough.
 */
#include "bridge/caller_origin.hpp"

#include <gtest/gtest.h>

namespace {

using keel::bridge::same_caller_origin;

constexpr const char* kApp = "http://keel.localhost";
constexpr const char* kOther = "https://example.com";

TEST(SameCallerOriginTest, OnlyTheSameOriginMatchesAndAnOpaqueOneNever) {
  struct Case {
    const char* shown;
    const char* caller;
    bool same;
  };
  const Case cases[] = {
      {kApp, kApp, true},      {kOther, kApp, false}, {"http://keel.localhost:8080", kApp, false},
      {"null", "null", false}, {"null", kApp, false}, {"", "", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(same_caller_origin(c.shown, c.caller), c.same) << c.shown << " / " << c.caller;
  }
}

}  // namespace
