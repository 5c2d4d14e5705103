/*
 * Checks that version text is read as exactly four decimal numbers split by dots, and that
 * versions are then ordered by those numbers from the left.
 */
#include "engine/runtime_version.hpp"

#include <gtest/gtest.h>

namespace keel::engine {
namespace {

TEST(RuntimeVersion, ReadsFourNumbersAndNothingElse) {
  struct Case {
    const char* text;
    // Each number must fit 32 bits: 4294967295 is accepted, while 4294967296 is refused instead of
    // wrapping to 0.
    std::optional<std::array<uint32_t, 4>> parts;
  } cases[] = {
      {"120.0.2210.91", {{120, 0, 2210, 91}}},
      {"0.0.0.0", {{0, 0, 0, 0}}},
      {"100.0.1185.039", {{100, 0, 1185, 39}}},
      {"4294967295.0.0.1", {{4294967295u, 0, 0, 1}}},
      {"4294967296.0.0.1", std::nullopt},
      {"120.0.2210", std::nullopt},
      {"120.0.2210.91.1", std::nullopt},
      {"120.0.2210.", std::nullopt},
      {".0.2210.91", std::nullopt},
      {"120..2210.91", std::nullopt},
      {"120.0.2210.91 ", std::nullopt},
      {"+120.0.2210.91", std::nullopt},
      {"120.0.-2210.91", std::nullopt},
      {"120.0.2210.9a", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    auto parsed = RuntimeVersion::parse(c.text);
    EXPECT_EQ(parsed ? std::optional(parsed->parts) : std::nullopt, c.parts) << c.text;
  }
}

TEST(RuntimeVersion, ComparesFieldByFieldAsNumbers) {
  // Dereferences without a check, so it may be given only text that parses.
  auto v = [](const char* text) { return *RuntimeVersion::parse(text); };
  EXPECT_LT(v("99.0.1150.55"), v("100.0.1185.39"));
  EXPECT_LT(v("100.0.1185.38"), v("100.0.1185.39"));
  // As text "999" would sort after "1185"; as numbers it comes first.
  EXPECT_LT(v("100.0.999.99"), v("100.0.1185.0"));
  // A leading zero is dropped and does not mean octal: 039 reads as 39.
  EXPECT_EQ(v("100.0.1185.039"), v("100.0.1185.39"));
  EXPECT_GT(v("131.0.2903.70"), kOldestRuntime);
  EXPECT_EQ(kOldestRuntime.to_string(), "100.0.1185.39");
  EXPECT_EQ(v("120.0.2210.91").to_string(), "120.0.2210.91");
}

}  // namespace
}  // namespace keel::engine
