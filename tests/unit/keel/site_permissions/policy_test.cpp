#include "site_permissions/policy.hpp"

#include <gtest/gtest.h>

namespace {

using namespace keel::site_permissions;
constexpr auto kNotify = Capability::notifications;
constexpr auto kCamera = Capability::camera;
constexpr auto kMic = Capability::microphone;
const std::optional<std::string> kHome = "https://app.example.com";

struct Case {
  const char* name;
  std::optional<std::string> home;
  const char* document;
  Request request;
  Answers answers;
  Decision decision;
};

class Decisions : public ::testing::TestWithParam<Case> {};

TEST_P(Decisions, AskOnlyTheHomeOriginAndOnlyWhatIsUnanswered) {
  const auto& c = GetParam();
  EXPECT_EQ(decide(c.home, c.document, c.request, c.answers), c.decision);
}

const Answers kCameraAllowed{{"https://app.example.com", {{kCamera, true}}}};
const Answers kCameraDenied{{"https://app.example.com", {{kCamera, false}}}};

INSTANTIATE_TEST_SUITE_P(
    Requests, Decisions,
    ::testing::Values(
        Case{"home_unanswered",
             kHome,
             "https://app.example.com/corvane/",
             {kNotify},
             {},
             Decision::ask},
        Case{"home_allowed",
             kHome,
             "https://app.example.com/x",
             {kCamera},
             kCameraAllowed,
             Decision::allow},
        Case{"home_denied",
             kHome,
             "https://app.example.com/x",
             {kCamera},
             kCameraDenied,
             Decision::deny},
        Case{"both_one_allowed",
             kHome,
             "https://app.example.com/",
             {kCamera, kMic},
             kCameraAllowed,
             Decision::ask},
        Case{"both_one_denied",
             kHome,
             "https://app.example.com/",
             {kCamera, kMic},
             kCameraDenied,
             Decision::deny},
        Case{"not_asked_for_geolocation_and_others",
             kHome,
             "https://app.example.com/",
             {},
             {},
             Decision::deny},
        Case{"other_host", kHome, "https://evil.example/", {kNotify}, {}, Decision::deny},
        Case{"other_host_with_home_answer",
             kHome,
             "https://evil.example/",
             {kCamera},
             {{"https://evil.example", {{kCamera, true}}}},
             Decision::deny},
        Case{"subdomain", kHome, "https://x.app.example.com/", {kNotify}, {}, Decision::deny},
        Case{"other_scheme", kHome, "http://app.example.com/", {kNotify}, {}, Decision::deny},
        Case{"other_port", kHome, "https://app.example.com:8443/", {kNotify}, {}, Decision::deny},
        Case{"default_port_written",
             kHome,
             "https://app.example.com:443/",
             {kNotify},
             {},
             Decision::ask},
        Case{"host_case", kHome, "https://APP.example.com/", {kNotify}, {}, Decision::ask},
        Case{"userinfo_lookalike",
             kHome,
             "https://app.example.com@evil.example/",
             {kNotify},
             {},
             Decision::deny},
        Case{"data_document", kHome, "data:text/html,hi", {kNotify}, {}, Decision::deny},
        Case{"blank_document", kHome, "about:blank", {kNotify}, {}, Decision::deny},
        Case{"nothing_shown_yet", kHome, "", {kNotify}, {}, Decision::deny},
        Case{"window_of_own_pages",
             std::nullopt,
             "keel://localhost/",
             {kNotify},
             {},
             Decision::deny}),
    [](const auto& info) { return info.param.name; });

TEST(HomeOrigin, IsTheOriginOfTheWindowsSiteAddress) {
  keel::WindowConfig window;
  EXPECT_EQ(home_origin(window), std::nullopt);  // the shell's own pages
  window.url = *keel::Url::parse("https://app.example.com/corvane/?a#b");
  EXPECT_EQ(home_origin(window), "https://app.example.com");
  window.url = *keel::Url::parse("http://127.0.0.1:4000/");
  EXPECT_EQ(home_origin(window), "http://127.0.0.1:4000");
  window.url = *keel::Url::parse("file:///home/ann/index.html");
  EXPECT_EQ(home_origin(window), std::nullopt);
}

TEST(MediaStreams, AreForTheHomeOriginUntilTheUserRefusesBothDevices) {
  const char* home_page = "https://app.example.com/";
  EXPECT_TRUE(media_streams_enabled(kHome, home_page, {}));
  EXPECT_FALSE(media_streams_enabled(kHome, "https://evil.example/", {}));
  EXPECT_FALSE(media_streams_enabled(std::nullopt, home_page, {}));
  EXPECT_TRUE(media_streams_enabled(kHome, home_page, kCameraDenied));
  Answers both_denied{{"https://app.example.com", {{kCamera, false}, {kMic, false}}}};
  EXPECT_FALSE(media_streams_enabled(kHome, home_page, both_denied));
}

TEST(Remember, KeepsEarlierAnswers) {
  Answers answers = kCameraAllowed;
  remember(answers, "https://app.example.com", {kCamera, kMic}, false);
  EXPECT_EQ(answers, (Answers{{"https://app.example.com", {{kCamera, true}, {kMic, false}}}}));
}

}  // namespace
