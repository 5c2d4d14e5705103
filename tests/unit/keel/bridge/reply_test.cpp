/*
 * Pins down that a keel::Reply calls its callback once: the first answer wins, a move hands the
 * duty to the new object, and a reply destroyed unanswered sends an error by itself.
 */
#include <gtest/gtest.h>

#include "keel/invocation.hpp"

namespace {

TEST(Reply, CarriesExactlyOneReply) {
  std::vector<keel::Response> seen;
  {
    keel::Reply reply([&](keel::Response r) { seen.push_back(std::move(r)); });
    keel::Reply kept = std::move(reply);
    EXPECT_FALSE(reply.pending());
    kept.resolve("first");
    kept.reject("second");
    EXPECT_FALSE(kept.pending());
  }
  // Counted after the scope ends, because the destructors of both objects could still have added a
  // second response.
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_TRUE(seen[0].ok);
  EXPECT_EQ(seen[0].value, "first");
}

TEST(Reply, DroppedUnansweredItStillAnswersWithAnError) {
  std::vector<keel::Response> seen;
  {
    keel::Reply reply([&](keel::Response r) { seen.push_back(std::move(r)); });
  }
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_FALSE(seen[0].ok);
  EXPECT_TRUE(seen[0].value.is_string());
}

}  // namespace
