// Website data on disk: a signed-in user is still signed in when the program starts again.

#include <gtest/gtest.h>

#include "keel_host_client.hpp"
#include "loopback_server.hpp"

namespace {

// The cookie a page set in one run goes with the very first request of the next run: the
// home page loads signed in, not signed out and then in.
TEST(WebsiteData, CookiesOutliveTheProgramAndGoWithTheFirstRequest) {
  live::LoopbackServer server;
  server.page("/", "<!doctype html><title>home</title>");
  {
    live::KeelHost host("main", server.url("/"));
    host.wait_loaded(server.url("/"));
    // The request after the cookie shows that the network process holds it.
    host.run("document.cookie = 'signed-in=yes; max-age=3600; path=/'; await fetch('/');");
  }
  live::KeelHost again("main", server.url("/"));
  again.wait_loaded(server.url("/"));
  EXPECT_EQ(server.cookies_sent("/"),
            (std::vector<std::string>{"", "signed-in=yes", "signed-in=yes"}));
}

}  // namespace
