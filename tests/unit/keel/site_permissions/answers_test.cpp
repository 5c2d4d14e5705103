/*
 * Pins the JSON text in which answers about camera, microphone and notifications are stored for
 * each web origin. Writing and reading must undo each other. A malformed text gives no answers and
 * a stated problem, so nothing is salvaged from a file that is only partly valid.
 */
#include "site_permissions/answers.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace {

using keel::site_permissions::Answers;
using keel::site_permissions::Capability;
using keel::site_permissions::parse_answers;
using keel::site_permissions::serialise_answers;

TEST(PermissionAnswers, SurviveTheirFile) {
  Answers answers{
      {"https://app.example.com", {{Capability::notifications, true}, {Capability::camera, false}}},
      {"http://127.0.0.1:8080", {{Capability::microphone, true}}}};
  auto text = serialise_answers(answers);
  // Compared as parsed JSON, so spacing and key order are left free. In the file a true becomes
  // the word "allow" and a false "deny".
  EXPECT_EQ(nlohmann::json::parse(text), nlohmann::json::parse(R"({"version": 1, "origins": {
              "http://127.0.0.1:8080": {"microphone": "allow"},
              "https://app.example.com": {"camera": "deny", "notifications": "allow"}}})"));
  auto parsed = parse_answers(text);
  EXPECT_EQ(parsed.problem, std::nullopt);
  EXPECT_EQ(parsed.answers, answers);
  EXPECT_EQ(parse_answers(serialise_answers({})).answers, Answers{});
}

// The text is a C string, so a sample cannot contain a NUL byte.
struct Malformed {
  const char* name;
  const char* text;
};

class MalformedAnswers : public ::testing::TestWithParam<Malformed> {};

TEST_P(MalformedAnswers, AreNoAnswersAtAllWithTheProblemSaid) {
  auto parsed = parse_answers(GetParam().text);
  EXPECT_EQ(parsed.answers, Answers{});
  EXPECT_TRUE(parsed.problem);
}

// The samples cover broken JSON, a version other than 1, extra keys, origins that carry a path or
// another scheme, and answers that are not the expected words. Each name becomes part of a test's
// name, so it must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Files, MalformedAnswers,
    ::testing::Values(
        Malformed{"empty", ""}, Malformed{"cut_short", R"({"version": 1, "origins": {)"},
        Malformed{"binary", "\x89PNG\r\n"}, Malformed{"array", "[]"},
        Malformed{"no_version", R"({"origins": {}})"},
        Malformed{"later_version", R"({"version": 2, "origins": {}})"},
        Malformed{"more_keys", R"({"version": 1, "origins": {}, "x": 1})"},
        Malformed{"origins_not_object", R"({"version": 1, "origins": []})"},
        Malformed{"path_not_origin",
                  R"({"version": 1, "origins": {"https://a.example/x": {"camera": "allow"}}})"},
        Malformed{"other_scheme", R"({"version": 1, "origins": {"file://": {"camera": "allow"}}})"},
        Malformed{"unknown_capability",
                  R"({"version": 1, "origins": {"https://a.example": {"geolocation": "allow"}}})"},
        Malformed{"answer_not_word",
                  R"({"version": 1, "origins": {"https://a.example": {"camera": true}}})"},
        Malformed{"capabilities_not_object",
                  R"({"version": 1, "origins": {"https://a.example": "allow"}})"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
