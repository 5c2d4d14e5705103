/*
 * Tests the rules that turn a page's request for devices or notifications into ask, allow or deny.
 * The document's origin must equal the window's home origin; after that the kept answers settle
 * the request, and whatever is still open is put to the user. The later tests cover how the home
 * origin follows from the window's address, when media streams are enabled, and how a new answer
 * joins earlier ones.
 */
#include "site_permissions/policy.hpp"

#include <gtest/gtest.h>

namespace {

using namespace keel::site_permissions;
constexpr auto kNotify = Capability::notifications;
constexpr auto kCamera = Capability::camera;
constexpr auto kMic = Capability::microphone;
// Optional because a window that shows the shell's own pages has no home origin, and such a window
// is refused everything.
const std::optional<std::string> kHome = "https://app.example.com";

struct Case {
  const char* name;
  std::optional<std::string> home;
  const char* document;
  Request request;
  Answers answers;
  Verdict verdict;
};

class Decisions : public ::testing::TestWithParam<Case> {};

TEST_P(Decisions, AskOnlyTheHomeOriginAndOnlyWhatIsUnanswered) {
  const auto& c = GetParam();
  // The answers go in by pointer: an empty set means that nothing has been answered yet, while
  // null means that there is nowhere to keep an answer.
  EXPECT_EQ(decide(c.home, c.document, c.request, &c.answers, "Corvane").verdict, c.verdict);
  // Nothing is asked, nor granted, while no answer can be kept.
  EXPECT_EQ(decide(c.home, c.document, c.request, nullptr, "Corvane").verdict, Verdict::deny);
}

// Both sets answer for the camera alone, so a request for camera and microphone is still partly
// open.
const Answers kCameraAllowed{{"https://app.example.com", {{kCamera, true}}}};
const Answers kCameraDenied{{"https://app.example.com", {{kCamera, false}}}};

// One denied device refuses the whole request without a question, while one allowed device still
// leads to a question about the other. Origins are compared after parsing: port 443 and an
// upper-case host equal the home origin, but port 8443, plain http or a subdomain do not. In
// "userinfo_lookalike" everything before the "@" is user information, so the host is evil.example.
// An allow kept for a foreign origin does not help it either.
INSTANTIATE_TEST_SUITE_P(
    Requests, Decisions,
    ::testing::Values(
        Case{"home_unanswered",
             kHome,
             "https://app.example.com/corvane/",
             {kNotify},
             {},
             Verdict::ask},
        Case{"home_allowed",
             kHome,
             "https://app.example.com/x",
             {kCamera},
             kCameraAllowed,
             Verdict::allow},
        Case{"home_denied",
             kHome,
             "https://app.example.com/x",
             {kCamera},
             kCameraDenied,
             Verdict::deny},
        Case{"both_one_allowed",
             kHome,
             "https://app.example.com/",
             {kCamera, kMic},
             kCameraAllowed,
             Verdict::ask},
        Case{"both_one_denied",
             kHome,
             "https://app.example.com/",
             {kCamera, kMic},
             kCameraDenied,
             Verdict::deny},
        Case{"not_asked_for_geolocation_and_others",
             kHome,
             "https://app.example.com/",
             {},
             {},
             Verdict::deny},
        Case{"other_host", kHome, "https://evil.example/", {kNotify}, {}, Verdict::deny},
        Case{"other_host_with_home_answer",
             kHome,
             "https://evil.example/",
             {kCamera},
             {{"https://evil.example", {{kCamera, true}}}},
             Verdict::deny},
        Case{"subdomain", kHome, "https://x.app.example.com/", {kNotify}, {}, Verdict::deny},
        Case{"other_scheme", kHome, "http://app.example.com/", {kNotify}, {}, Verdict::deny},
        Case{"other_port", kHome, "https://app.example.com:8443/", {kNotify}, {}, Verdict::deny},
        Case{"default_port_written",
             kHome,
             "https://app.example.com:443/",
             {kNotify},
             {},
             Verdict::ask},
        Case{"host_case", kHome, "https://APP.example.com/", {kNotify}, {}, Verdict::ask},
        Case{"userinfo_lookalike",
             kHome,
             "https://app.example.com@evil.example/",
             {kNotify},
             {},
             Verdict::deny},
        Case{"data_document", kHome, "data:text/html,hi", {kNotify}, {}, Verdict::deny},
        Case{"blank_document", kHome, "about:blank", {kNotify}, {}, Verdict::deny},
        Case{"nothing_shown_yet", kHome, "", {kNotify}, {}, Verdict::deny},
        Case{"window_of_own_pages",
             std::nullopt,
             "keel://localhost/",
             {kNotify},
             {},
             Verdict::deny}),
    [](const auto& info) { return info.param.name; });

// Both platforms put the question to the user exactly as this says: the answer is the home
// origin's, however the document wrote its address, and the prompt names that site.
TEST(Decisions, AnAskedRequestCarriesTheHomeOriginAndTheReadyPrompt) {
  for (const char* document :
       {"https://APP.example.com:443/corvane/?q#f", "https://app.example.com"}) {
    // The camera is already allowed and only the microphone is open, yet the question names both,
    // because it is put for the request as a whole.
    auto decision = decide(kHome, document, {kCamera, kMic}, &kCameraAllowed, "Corvane");
    EXPECT_EQ(decision.verdict, Verdict::ask) << document;
    EXPECT_EQ(decision.origin, "https://app.example.com") << document;
    EXPECT_EQ(decision.prompt.question, "Allow app.example.com to use your camera and microphone?");
    EXPECT_EQ(decision.prompt.detail, "Corvane remembers your answer for this site.");
  }
}

TEST(HomeOrigin, IsTheOriginOfTheWindowsSiteAddress) {
  keel::WindowConfig window;
  EXPECT_EQ(home_origin(window), std::nullopt);  // the shell's own pages
  // The path, query and fragment are dropped; only scheme and host remain.
  window.url = *keel::Url::parse("https://app.example.com/corvane/?a#b");
  EXPECT_EQ(home_origin(window), "https://app.example.com");
  // Port 4000 stays in the origin because it is not the default for http, which is 80.
  window.url = *keel::Url::parse("http://127.0.0.1:4000/");
  EXPECT_EQ(home_origin(window), "http://127.0.0.1:4000");
  // A file address gives no home origin, so a window on a local file is treated like one without a
  // site.
  window.url = *keel::Url::parse("file:///home/ann/index.html");
  EXPECT_EQ(home_origin(window), std::nullopt);
}

TEST(MediaStreams, AreForTheHomeOriginWhileAnswersAreKeptUntilTheUserRefusesBothDevices) {
  const char* home_page = "https://app.example.com/";
  const Answers none;
  EXPECT_TRUE(media_streams_enabled(kHome, home_page, &none));
  EXPECT_FALSE(media_streams_enabled(kHome, "https://evil.example/", &none));
  EXPECT_FALSE(media_streams_enabled(std::nullopt, home_page, &none));
  // The switch covers both devices. With the camera denied, the microphone is still unanswered and
  // might be granted, so streams stay on until both are refused.
  EXPECT_TRUE(media_streams_enabled(kHome, home_page, &kCameraDenied));
  Answers both_denied{{"https://app.example.com", {{kCamera, false}, {kMic, false}}}};
  EXPECT_FALSE(media_streams_enabled(kHome, home_page, &both_denied));
  // No answer could be kept: nothing would be granted.
  EXPECT_FALSE(media_streams_enabled(kHome, home_page, nullptr));
}

TEST(Remember, KeepsEarlierAnswers) {
  Answers answers = kCameraAllowed;
  // The refusal is given for both devices but lands on the microphone alone: the camera already
  // has an answer, and that one stands.
  remember(answers, "https://app.example.com", {kCamera, kMic}, false);
  EXPECT_EQ(answers, (Answers{{"https://app.example.com", {{kCamera, true}, {kMic, false}}}}));
}

}  // namespace
