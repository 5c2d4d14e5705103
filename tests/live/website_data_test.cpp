// Website data on disk: a signed-in user is still signed in when the program starts again, and
// a site can ask how much it stores.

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

// The StorageManager API, which the engine leaves off; and WebRTC, which Debian 12's engine is
// built without but which is on for the day it is not.
TEST(WebsiteData, ASiteCanAskHowMuchItStoresAndCallsAreOnWhereverTheEngineHasThem) {
  live::LoopbackServer server;
  server.page("/", "<!doctype html><title>home</title>");
  live::KeelHost host("main", server.url("/"));
  host.wait_loaded(server.url("/"));
  EXPECT_EQ(host.setting("enable-webrtc"), true);
  // The camera and microphone stay the site-permission rule's: on for the home site until the
  // user refuses both.
  EXPECT_EQ(host.setting("enable-media-stream"), true);
  auto stored = host.run(R"js(
    const before = await navigator.storage.estimate();
    const cache = await caches.open("kept");
    await cache.put("/kept", new Response("x".repeat(100000)));
    const after = await navigator.storage.estimate();
    return {quota: before.quota > 0, grew: after.usage > before.usage,
            persisted: await navigator.storage.persisted()};
  )js");
  EXPECT_EQ(stored, nlohmann::json({{"quota", true}, {"grew", true}, {"persisted", false}}));
}

}  // namespace
