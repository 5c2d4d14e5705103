/*
 * Tests how a request is sorted by its address into served from the app, refused, or left to the
 * network, and what a refusal and its status line contain. The sorting compares the request with
 * the app's origin, and the answer does not depend on earlier requests.
 */
#include "assets/app_requests.hpp"

#include <gtest/gtest.h>

namespace {

using keel::assets::AppRequest;
using keel::assets::classify_app_request;

constexpr std::string_view kApp = "http://keel.localhost";

TEST(AppRequests, OnlyTheAppOriginIsServedAndTheRestOfItsHostRefused) {
  struct Case {
    const char* uri;
    AppRequest answer;
  };
  // The host is compared without regard to case, and port 80 equals no port for http. The same
  // host with another scheme or port is refused, while a longer host that begins with the app's
  // name is a different host and goes to the network, as does text that is no URL.
  for (const auto& [uri, answer] : {
           Case{"http://keel.localhost/", AppRequest::serve},
           Case{"http://keel.localhost/main.js?v=2#top", AppRequest::serve},
           Case{"http://KEEL.localhost:80/index.html", AppRequest::serve},
           Case{"https://keel.localhost/", AppRequest::refuse},
           Case{"http://keel.localhost:8080/", AppRequest::refuse},
           Case{"ws://keel.localhost/", AppRequest::refuse},
           Case{"https://keel.localhost.example.com/", AppRequest::network},
           Case{"https://example.com/", AppRequest::network},
           Case{"not a url", AppRequest::network},
           Case{"", AppRequest::network},
       }) {
    EXPECT_EQ(classify_app_request(uri, kApp), answer) << uri;
  }
}

TEST(AppRequests, ARefusalIsNotFoundWithNothingInIt) {
  auto refused = keel::assets::refusal();
  EXPECT_EQ(refused.status, 404);
  EXPECT_TRUE(refused.headers.empty());
  EXPECT_TRUE(refused.body.empty());
}

TEST(AppRequests, EachServedStatusHasItsPhraseAndAnyOtherReadsAsAServerError) {
  struct Case {
    int status;
    const char* phrase;
  };
  for (const auto& [status, phrase] : {
           Case{200, "OK"},
           Case{404, "Not Found"},
           Case{500, "Internal Server Error"},
           Case{403, "Internal Server Error"},
       }) {
    EXPECT_EQ(keel::assets::reason_phrase(status), phrase) << status;
  }
}

}  // namespace
