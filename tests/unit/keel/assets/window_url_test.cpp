/*
 * Checks two functions that take a window's URL: one gives the address to load, the other the
 * origin that shares the app's files. An app path is joined to the app origin with a single slash,
 * whether or not it brings its own, and an external URL keeps its text.
 */
#include "assets/window_url.hpp"

#include <gtest/gtest.h>

#include "keel/app_origin.hpp"

namespace {

keel::WindowUrl external(const char* text) {
  return *keel::Url::parse(text);
}

TEST(WindowUrl, AddressAndSharedOrigin) {
  const std::string app(keel::kAppOrigin);
  struct Case {
    keel::WindowUrl url;
    std::string address;
    std::string origin;
  } cases[] = {
      {keel::AppPath{"index.html"}, app + "/index.html", app},
      {keel::AppPath{"/nested/page.html?q=1"}, app + "/nested/page.html?q=1", app},
      {keel::AppPath{""}, app + "/", app},
      {external("https://corvane.example:8443/home?x#y"), "https://corvane.example:8443/home?x#y",
       "https://corvane.example:8443"},
      // Opaque origins serialise as "null" and would share the files with any such document.
      {external("data:text/html,hi"), "data:text/html,hi", app},
      {external("about:blank"), "about:blank", app},
  };
  // An empty path gives the origin plus "/", and the port 8443 stays in the origin while path,
  // query and fragment go.
  for (const auto& c : cases) {
    EXPECT_EQ(keel::assets::window_address(c.url), c.address);
    EXPECT_EQ(keel::assets::allowed_origin_for(c.url), c.origin) << c.address;
  }
}

TEST(WindowUrl, AViewThatRecordedNoOriginSharesWithTheAppOnly) {
  // With nothing recorded the answer falls back to the app origin.
  EXPECT_EQ(keel::assets::allowed_origin_recorded(std::nullopt), keel::kAppOrigin);
  EXPECT_EQ(keel::assets::allowed_origin_recorded("https://corvane.example"),
            "https://corvane.example");
}

}  // namespace
