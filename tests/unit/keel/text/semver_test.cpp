/*
 * Pins down how version strings are read, printed back and ranked. Parsing gives an optional, and
 * an empty one stands for a refused string, which is what the lists of accepted and refused forms
 * test for. Ranking goes through the comparison operators, where equality and precedence are
 * separate questions.
 */
#include "keel/semver.hpp"

#include <gtest/gtest.h>

namespace {

TEST(SemVer, ParsesEveryFieldAndPrintsTheVersionBack) {
  // The first hyphen opens the pre-release part and the plus sign closes it, so the later hyphen
  // in "5-x" is plain text of a build identifier.
  auto v = keel::SemVer::parse("1.0.0-alpha.1+build.5-x");
  ASSERT_TRUE(v);
  EXPECT_EQ(v->major, 1u);
  EXPECT_EQ(v->minor, 0u);
  EXPECT_EQ(v->patch, 0u);
  EXPECT_EQ(v->pre_release, (std::vector<std::string>{"alpha", "1"}));
  EXPECT_EQ(v->build, (std::vector<std::string>{"build", "5-x"}));
  EXPECT_EQ(v->to_string(), "1.0.0-alpha.1+build.5-x");

  // The largest 64-bit value still fits. One more, 18446744073709551616, is in the list of refused
  // forms, so overflow must fail and not wrap to 0.
  auto max = keel::SemVer::parse("18446744073709551615.0.0");
  ASSERT_TRUE(max);
  EXPECT_EQ(max->major, UINT64_MAX);
}

TEST(SemVer, AcceptsTheStandardsExamples) {
  for (const char* text : {"1.9.0", "10.20.30", "1.0.0-alpha", "1.0.0-0.3.7", "1.0.0-x.7.z.92",
                           "1.0.0-x-y-z.--", "1.0.0-alpha+001", "1.0.0+20130313144700",
                           "1.0.0-beta+exp.sha.5114f85", "1.0.0+21AF26D3----117B344092BD", "0.0.0",
                           "1.0.0-0A.is.legal", "1.0.0+0.build.1-rc.10000aaa-kk-0.1"}) {
    EXPECT_TRUE(keel::SemVer::parse(text)) << text;
  }
}

TEST(SemVer, RejectsInvalidForms) {
  for (const char* text : {"",
                           "1",
                           "1.2",
                           "1.2.3.4",
                           "v1.2.3",
                           " 1.2.3",
                           "1.2.3 ",
                           "01.1.1",
                           "1.01.1",
                           "1.1.01",
                           "1.2.3-",
                           "1.2.3+",
                           "1.2.3-01",
                           "1.2.3-alpha..1",
                           "1.2.3-alpha_beta",
                           "1.2.3+build..1",
                           "1.2.3+a+b",
                           "-1.2.3",
                           "1.-2.3",
                           "+invalid",
                           "1.2.3-é",
                           "18446744073709551616.0.0",
                           "1.2.99999999999999999999",
                           "1..3",
                           "1.2.3-0123",
                           "1.2-SNAPSHOT"}) {
    EXPECT_FALSE(keel::SemVer::parse(text)) << text;
  }
}

TEST(SemVer, BuildLeadingZerosAreAllowed) {
  EXPECT_TRUE(keel::SemVer::parse("1.2.3+01"));
}

TEST(SemVer, PrecedenceFollowsTheStandard) {
  // Each version ranks strictly below the next.
  const char* ordered[] = {"1.0.0-alpha", "1.0.0-alpha.1", "1.0.0-alpha.beta",
                           "1.0.0-beta",  "1.0.0-beta.2",  "1.0.0-beta.11",
                           "1.0.0-rc.1",  "1.0.0",         "2.0.0",
                           "2.1.0",       "2.1.1",         "10.0.0"};
  // Stopping at i + 1 keeps the neighbour in range: 12 versions give 11 pairs.
  for (size_t i = 0; i + 1 < std::size(ordered); ++i) {
    auto lower = keel::SemVer::parse(ordered[i]);
    auto higher = keel::SemVer::parse(ordered[i + 1]);
    ASSERT_TRUE(lower && higher);
    EXPECT_LT(*lower, *higher) << ordered[i] << " < " << ordered[i + 1];
    EXPECT_GT(*higher, *lower);
  }
  auto a = keel::SemVer::parse("1.0.0+a");
  auto b = keel::SemVer::parse("1.0.0+b");
  EXPECT_TRUE((*a <=> *b) == 0) << "build metadata is ignored for precedence";
  // Equality does look at the build part, so two versions can tie under <=> and still be unequal.
  EXPECT_NE(*a, *b);
  // Numeric identifiers compare by value; as text, "10" would sort before "2".
  EXPECT_LT(*keel::SemVer::parse("1.0.0-2"), *keel::SemVer::parse("1.0.0-10"));
  // A numeric identifier ranks below one with letters, however large the number.
  EXPECT_LT(*keel::SemVer::parse("1.0.0-99"), *keel::SemVer::parse("1.0.0-a"));
}

}  // namespace
