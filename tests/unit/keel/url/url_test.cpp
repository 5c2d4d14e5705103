#include "keel/url.hpp"

#include <gtest/gtest.h>

#include "keel/app_origin.hpp"

namespace {

using keel::Url;

TEST(Url, OriginsOfOurOwnAddresses) {
  struct Case {
    const char* input;
    const char* origin;
  } cases[] = {
      {"keel://localhost/index.html", "null"},  // not a special scheme: an opaque origin
      {"http://keel.localhost/index.html", "http://keel.localhost"},
      {"https://app.corvane.dev/corvane/", "https://app.corvane.dev"},
      {"https://app.corvane.dev:443/corvane/", "https://app.corvane.dev"},
      {"https://app.corvane.dev:8443/corvane/", "https://app.corvane.dev:8443"},
      {"https://user:secret@app.corvane.dev/corvane/", "https://app.corvane.dev"},
      {"file:///usr/share/corvane/index.html", "null"},
  };
  for (const auto& c : cases) {
    auto url = Url::parse(c.input);
    ASSERT_TRUE(url) << c.input;
    EXPECT_EQ(url->origin(), c.origin) << c.input;
  }
  EXPECT_EQ(Url::parse(keel::kAppOrigin)->origin(), "null");
  EXPECT_EQ(Url::parse(keel::kAppOrigin)->hostname(), keel::kAppHost);
}

TEST(Url, ResolvesAgainstABase) {
  auto home = Url::parse("https://app.corvane.dev/corvane/?tab=1#top");
  ASSERT_TRUE(home);
  struct Case {
    const char* input;
    const char* href;
  } cases[] = {
      {"", "https://app.corvane.dev/corvane/?tab=1"},
      {"#next", "https://app.corvane.dev/corvane/?tab=1#next"},
      {"?tab=2", "https://app.corvane.dev/corvane/?tab=2"},
      {"index.html", "https://app.corvane.dev/corvane/index.html"},
      {"../../../x", "https://app.corvane.dev/x"},
      {"/api\\v1", "https://app.corvane.dev/api/v1"},
      {"//cdn.corvane.dev/a.js", "https://cdn.corvane.dev/a.js"},
      {"https:other", "https://app.corvane.dev/corvane/other"},  // same scheme: relative
      {"http:other", "http://other/"},                           // another scheme: absolute
      {"mailto:team@corvane.dev", "mailto:team@corvane.dev"},
  };
  for (const auto& c : cases) {
    auto url = Url::parse(c.input, &*home);
    ASSERT_TRUE(url) << c.input;
    EXPECT_EQ(url->href(), c.href) << c.input;
  }

  EXPECT_FALSE(Url::parse("index.html"));
  auto mail = Url::parse("mailto:team@corvane.dev");
  ASSERT_TRUE(mail);
  EXPECT_TRUE(mail->has_opaque_path());
  EXPECT_FALSE(Url::parse("other", &*mail));
  EXPECT_EQ(Url::parse("#x", &*mail)->href(), "mailto:team@corvane.dev#x");
}

// Hosts that look like ours to a reader but are not, and the reverse; the access check
// compares hostnames, so each must come out as the browser would read it.
TEST(Url, LookAlikeHostsParseAsTheBrowserReadsThem) {
  struct Case {
    const char* input;
    const char* hostname;  // nullptr: not a URL
  } cases[] = {
      {"https://keel.localhost@evil.test/", "evil.test"},
      {"https://keel.localhost:443@evil.test/", "evil.test"},
      {"https://evil.test\\@keel.localhost/", "evil.test"},
      {"https://evil.test#@keel.localhost/", "evil.test"},
      {"https://evil.test/keel.localhost", "evil.test"},
      {"https://keel.localhost.evil.test/", "keel.localhost.evil.test"},
      {"https://keel.localhost./", "keel.localhost."},
      {"https://KEEL.LocalHost/", "keel.localhost"},
      {"https://keel%2Elocalhost/", "keel.localhost"},
      {"https://\xEF\xBD\x8B\xEF\xBD\x85\xEF\xBD\x85\xEF\xBD\x8C.localhost/", "keel.localhost"},
      {"https://ke\tel.local\nhost/", "keel.localhost"},
      {"http://0x7f.1/", "127.0.0.1"},
      {"http://[0:0::1]/", "[::1]"},
      {"https://keel.localhost%00.evil.test/", nullptr},
      {"https://keel.localhost /", nullptr},
      {"https://keel.localhost:65536/", nullptr},
  };
  for (const auto& c : cases) {
    auto url = Url::parse(c.input);
    if (!c.hostname) {
      EXPECT_FALSE(url) << c.input;
      continue;
    }
    ASSERT_TRUE(url) << c.input;
    EXPECT_EQ(url->hostname(), c.hostname) << c.input;
  }
}

}  // namespace
