#include "window/find_matches.hpp"

#include <gtest/gtest.h>

#include <climits>

namespace {

using keel::window::find_matches_text;
using keel::window::kFindMatchLimit;

TEST(FindMatches, CountsInWordsUpToTheLimit) {
  const std::pair<unsigned, const char*> cases[] = {
      {0, "No matches"},
      {1, "1 match"},
      {2, "2 matches"},
      {kFindMatchLimit, "1000 matches"},
      {kFindMatchLimit + 1, "More than 1000 matches"},
      {UINT_MAX, "More than 1000 matches"},
  };
  for (auto [count, text] : cases) {
    EXPECT_EQ(find_matches_text(count), text) << count;
  }
}

}  // namespace
