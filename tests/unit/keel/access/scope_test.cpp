/*
 * Tests the check that decides whether a URL may be opened under a list of scopes. A URL passes
 * when an allow value in some scope matches it and no deny value in any of them does. The scopes
 * come from JSON text or from the built-in catalogue, and may_open() turns the returned error into
 * a yes or no.
 */
#include "access/scope.hpp"

#include <gtest/gtest.h>

#include "keel/permissions.hpp"

namespace {

keel::GrantScope scope(std::string_view allow, std::string_view deny = "[]") {
  return {nlohmann::json::parse(allow).get<std::vector<nlohmann::json>>(),
          nlohmann::json::parse(deny).get<std::vector<nlohmann::json>>()};
}

// The opener's scope as the built-in catalogue gives it.
keel::GrantScope default_urls() {
  // The catalogue is local to this function, so its values are copied into the returned scope.
  auto catalogue = keel::builtin_permissions();
  return {*catalogue.at("opener").rules.at("allow-default-urls").scope_allow, {}};
}

// Also checks the wording of the error whenever a URL is refused, so the refusal cases test the
// message too.
bool may_open(std::string_view url, const std::vector<keel::GrantScope>& scopes) {
  auto error = keel::access::check_open_url(url, scopes);
  if (error) {
    EXPECT_EQ(error->description, "Not allowed to open url " + std::string(url));
  }
  return !error;
}

TEST(OpenerScope, AdmitsTheDefaultSchemesOnly) {
  const std::vector scopes{default_urls()};
  for (const char* url : {"mailto:someone@example.test", "tel:+15550100", "http://example.test/",
                          "https://example.test/a/b?c=d#e", "https://"}) {
    EXPECT_TRUE(may_open(url, scopes)) << url;
  }
  for (const char* url : {"file:///etc/passwd", "javascript:alert(1)", "ftp://example.test/",
                          "HTTPS://example.test/", " https://example.test/", "https:", "mailto",
                          "data:text/html,hi", "keel://localhost/", ""}) {
    EXPECT_FALSE(may_open(url, scopes)) << url;
  }
}

TEST(OpenerScope, NeedsAnAllowValue) {
  EXPECT_FALSE(may_open("https://example.test/", {}));
  // An object without "url", a bare string and a number are passed over as allow values, even
  // though the string looks like a matching pattern.
  EXPECT_FALSE(may_open("https://example.test/", {scope(R"([{"path":"*"}, "https://*", 5])")}));
  // Allow values may come from a command scope alone.
  EXPECT_TRUE(may_open("https://example.test/", {scope("[]"), scope(R"([{"url":"https://*"}])")}));
  // A value that is not a pattern allows nothing.
  EXPECT_FALSE(may_open("https://example.test/", {scope(R"([{"url":"https://[*"}])")}));
}

TEST(OpenerScope, LetsDenyValuesWin) {
  // The deny value sits in a different scope from the allow values and still wins.
  const std::vector scopes{default_urls(), scope("[]", R"([{"url":"https://bad.test/*"}])")};
  EXPECT_TRUE(may_open("https://good.test/", scopes));
  EXPECT_FALSE(may_open("https://bad.test/x", scopes));
  // A deny value that is not a pattern refuses everything rather than nothing.
  EXPECT_FALSE(
      may_open("https://good.test/", {default_urls(), scope("[]", R"([{"url":"https://[bad"}])")}));
}

}  // namespace
