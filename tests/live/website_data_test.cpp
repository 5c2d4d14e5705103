// Website data on disk: a signed-in user is still signed in when the program starts again, and
// a site can ask how much it stores.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "keel_host_client.hpp"
#include "loopback_server.hpp"
#include "test_files.hpp"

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

// A cookie database that is no database, or one cut short, which the engine's cookie store
// cannot read (the latter stops it on every start): kept byte for byte beside a new one, which
// keeps cookies again from the next run on.
TEST(WebsiteData, ADamagedCookieDatabaseIsKeptAsideAndANewOneTakesItsPlace) {
  auto database =
      std::filesystem::path(std::getenv("XDG_DATA_HOME")) / CORVANE_IDENTIFIER / "cookies.sqlite";
  auto aside = database;
  aside += ".damaged";
  live::LoopbackServer server;
  server.page("/", "<!doctype html><title>home</title>");
  auto sign_in = [&](const char* cookie) {
    live::KeelHost host("main", server.url("/"));
    host.wait_loaded(server.url("/"));
    host.run(std::string("document.cookie = '") + cookie +
             "; max-age=3600; path=/'; "
             "await fetch('/');");
    return host.stderr_text();
  };
  sign_in("earlier=yes");
  std::string whole = test_files::file_bytes(database);
  ASSERT_GT(whole.size(), 4096u);
  // Not at a page's end, so that the last page is cut.
  const std::string damaged[] = {std::string(4096, 'Z'), whole.substr(0, whole.size() / 2 + 100)};
  for (const auto& text : damaged) {
    SCOPED_TRACE(text.substr(0, 16));
    std::filesystem::remove(aside);
    std::ofstream(database, std::ios::binary | std::ios::trunc) << text;
    size_t before = server.cookies_sent("/").size();
    std::string said = sign_in("now=yes");
    EXPECT_EQ(test_files::file_bytes(aside), text);
    auto line = "the cookie database " + database.string() + " is damaged";
    ASSERT_NE(said.find(line), std::string::npos) << said;
    EXPECT_EQ(said.find(line, said.find(line) + 1), std::string::npos) << said;
    // One line, whatever SQLite finds.
    auto start = said.find(line);
    EXPECT_TRUE(
        said.substr(start, said.find('\n', start) - start)
            .ends_with("): it is kept as " + aside.string() + ", and sites start signed out"))
        << said;
    // Signed out at first; signed in by the page; still signed in on the next start.
    sign_in("later=yes");
    auto sent = server.cookies_sent("/");
    ASSERT_EQ(sent.size(), before + 4);
    EXPECT_EQ(sent[before], "");
    EXPECT_EQ(sent[before + 1], "now=yes");
    EXPECT_EQ(sent[before + 2], "now=yes");
    EXPECT_EQ(test_files::file_bytes(aside), text);
  }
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
