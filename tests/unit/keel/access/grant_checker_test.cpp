/*
 * Checks how a GrantChecker decides whether a page may run a command, and how LocalOrigin tells
 * the program's own pages from remote ones. Most checker tests ask one shared checker, built from
 * the default sets for the window "main"; those that need remote entries, denials, program grants
 * or command scopes fill a small table by hand and move it into a checker of their own. The
 * LocalOrigin tests at the end cover the classification that these verdicts rest on.
 */
#include "keel/grant_checker.hpp"

#include <gtest/gtest.h>

#include "keel/permissions.hpp"

namespace {

using Verdict = keel::GrantCheck::Verdict;
using keel::FrameOrigin;
using keel::GrantChecker;
using keel::LocalOrigin;

constexpr const char* kHome = "https://app.corvane.dev/corvane/";
constexpr const char* kLocal = "keel://localhost/index.html";

// A text that does not parse is recorded as a failure and replaced by about:blank, so the
// remaining cases still run.
keel::Url url(std::string_view text) {
  auto parsed = keel::Url::parse(text);
  EXPECT_TRUE(parsed) << text;
  return parsed ? *parsed : *keel::Url::parse("about:blank");
}

// Takes the result without a check, so it is only for patterns known to compile.
keel::Pattern pattern(std::string_view text) {
  return *keel::Pattern::compile(text);
}

// Both ways of serving local pages are built explicitly, so these tests give the same results on
// every platform.
const LocalOrigin kServedOnOwnScheme("keel://localhost", "keel");
const LocalOrigin kServedOverHttp("http://keel.localhost", "keel");

// Local content in "main" gets the default sets of the built-in groups and of the opener.
keel::GrantTable default_sets_for_main() {
  keel::Grant grant;
  grant.windows = {"main"};
  grant.members = {"core:default", "opener:default"};
  // If the sets do not resolve, std::get throws and the test fails, rather than going on with an
  // empty table.
  return std::get<keel::GrantTable>(
      keel::resolve_grants(keel::builtin_permissions(), std::vector{grant}));
}

const GrantChecker& checker() {
  // Built on first use and then shared; being const, it carries nothing from one test to the next.
  static const GrantChecker instance(default_sets_for_main(), kServedOnOwnScheme);
  return instance;
}

TEST(GrantChecker, DecidesByNameWindowAndOrigin) {
  struct Case {
    const char* command;
    const char* window;
    const char* page;
    Verdict verdict;
    // How many grant entries matched. A dispatch with 0 is a command that needs no grant, such as
    // "greet" from a local page.
    size_t entries;
  };
  const Case cases[] = {
      // The home URL is remote, and remote pages are granted nothing.
      {"plugin:window|title", "main", kHome, Verdict::refused, 0},
      {"greet", "main", kHome, Verdict::refused, 0},
      {"plugin:opener|open_url", "main", kHome, Verdict::refused, 0},
      // Local content in "main" has the default sets; program commands need no grant.
      {"plugin:window|title", "main", kLocal, Verdict::dispatch, 1},
      {"plugin:opener|open_url", "main", kLocal, Verdict::dispatch, 1},
      {"plugin:app|shell_version", "main", "keel://localhost/", Verdict::dispatch, 1},
      {"greet", "main", kLocal, Verdict::dispatch, 0},
      {"Greet", "main", kLocal, Verdict::dispatch, 0},  // left for the handler to not find
      // A rule that exists but is in no granted set.
      {"plugin:window|set_title", "main", kLocal, Verdict::refused, 0},
      {"plugin:opener|open_path", "main", kLocal, Verdict::refused, 0},
      {"plugin:opener|open_path", "main", kHome, Verdict::refused, 0},
      // Another window gets no plug-in command, but local content may still greet.
      {"plugin:window|title", "settings", kLocal, Verdict::refused, 0},
      {"plugin:window|title", "Main", kLocal, Verdict::refused, 0},
      {"plugin:window|title", "main2", kLocal, Verdict::refused, 0},
      {"greet", "settings", kLocal, Verdict::dispatch, 0},
      // Keys match exactly.
      {"plugin:window|Title", "main", kLocal, Verdict::refused, 0},
      {"plugin:Window|title", "main", kLocal, Verdict::refused, 0},
      {"plugin:window|title ", "main", kLocal, Verdict::refused, 0},
      {"plugin:core:window|title", "main", kLocal, Verdict::refused, 0},
      {"plugin:nothing|title", "main", kLocal, Verdict::refused, 0},
      {"plugin:window|", "main", kLocal, Verdict::refused, 0},
      {"plugin:", "main", kLocal, Verdict::refused, 0},
      // Pages that only look like the app-local origin are remote.
      {"plugin:window|title", "main", "keel://localhost.evil.test/", Verdict::refused, 0},
      {"plugin:window|title", "main", "keel://evil.localhost/", Verdict::refused, 0},
      {"plugin:window|title", "main", "keel://localhost:8080/", Verdict::refused, 0},
      {"plugin:window|title", "main", "https://keel.localhost@evil.test/", Verdict::refused, 0},
      {"greet", "main", "keel://localhost.evil.test/", Verdict::refused, 0},
      {"greet", "main", "keel://evil.localhost/", Verdict::refused, 0},
      {"greet", "main", "keel://localhost:8080/", Verdict::refused, 0},
      {"greet", "main", "https://keel.localhost@evil.test/", Verdict::refused, 0},
      {"greet", "main", "http://localhost/", Verdict::refused, 0},
      {"greet", "main", "https://localhost/", Verdict::refused, 0},
      {"greet", "main", "http://localhost:8080/", Verdict::refused, 0},
      {"greet", "main", "http://keel.localhost/", Verdict::refused, 0},
      {"greet", "main", "http://127.0.0.1/", Verdict::refused, 0},
      {"greet", "main", "file:///index.html", Verdict::refused, 0},
      // The channel fetch needs no grant, from anywhere.
      {"plugin:__keel|get_channel_data", "main", kHome, Verdict::dispatch, 0},
      {"plugin:__keel|get_channel_data", "other", "https://evil.test/", Verdict::dispatch, 0},
  };
  for (const auto& c : cases) {
    // The webview label stays "main" even where the window is another one: these grants name
    // windows only, so the label must not help "settings" get a plug-in command.
    auto result = checker().check(c.command, c.window, "main", url(c.page));
    EXPECT_EQ(result.verdict, c.verdict) << c.command << " from " << c.window << " at " << c.page;
    EXPECT_EQ(result.entries.size(), c.entries) << c.command << " at " << c.page;
  }
  // Ties the name spelled out in the last two cases to the constant the checker exports.
  EXPECT_EQ(keel::kChannelFetchCommand, "plugin:__keel|get_channel_data");
}

TEST(GrantChecker, NeverCountsAnOpaqueOriginAsLocal) {
  // The URL is the local one in all three checks; only the frame's origin differs. It costs the
  // page both program and plug-in commands, while the channel fetch still goes through.
  auto local = url(kLocal);
  EXPECT_EQ(checker().check("greet", "main", "main", local, FrameOrigin::opaque).verdict,
            Verdict::refused);
  EXPECT_EQ(
      checker().check("plugin:window|title", "main", "main", local, FrameOrigin::opaque).verdict,
      Verdict::refused);
  EXPECT_EQ(checker()
                .check(keel::kChannelFetchCommand, "main", "main", local, FrameOrigin::opaque)
                .verdict,
            Verdict::dispatch);
}

TEST(GrantChecker, APageThatMayNotBeLocalIsJudgedAsRemote) {
  auto local = url(kLocal);
  using keel::LocalContent;
  // The same URL and frame origin get a dispatch in the first test; LocalContent::never alone
  // turns it into a refusal.
  EXPECT_EQ(checker()
                .check("greet", "main", "main", local, FrameOrigin::of_url, LocalContent::never)
                .verdict,
            Verdict::refused);
  EXPECT_EQ(checker()
                .check("plugin:window|title", "main", "main", local, FrameOrigin::of_url,
                       LocalContent::never)
                .verdict,
            Verdict::refused);
  // Remote entries still apply to it, by its URL.
  keel::GrantEntry remote;
  // The home URL fits this pattern and "popup-1" fits "popup-*", so the entry applies although the
  // page may not count as local.
  remote.context = {keel::GrantContext::Kind::remote, pattern("https://app.corvane.dev/*")};
  remote.windows.push_back(pattern("popup-*"));
  keel::GrantTable table;
  table.allowed["plugin:demo|run"] = {remote};
  GrantChecker with_remote(std::move(table), kServedOnOwnScheme);
  EXPECT_EQ(with_remote
                .check("plugin:demo|run", "popup-1", "popup-1", url(kHome), FrameOrigin::of_url,
                       LocalContent::never)
                .verdict,
            Verdict::dispatch);
}

TEST(GrantChecker, MatchesEntriesByContextThenLabels) {
  // Builds an entry from plain label texts; an empty list leaves that kind of label without a
  // pattern.
  auto entry = [](keel::GrantContext context, std::vector<std::string> windows,
                  std::vector<std::string> webviews) {
    keel::GrantEntry e;
    e.context = std::move(context);
    for (const auto& w : windows)
      e.windows.push_back(pattern(w));
    for (const auto& w : webviews)
      e.webviews.push_back(pattern(w));
    return e;
  };
  const keel::GrantContext local;
  const keel::GrantContext home{keel::GrantContext::Kind::remote,
                                pattern("https://app.corvane.dev/*")};
  keel::GrantTable table;
  // An entry applies when its context fits and either a window or a webview pattern matches. For a
  // local page in window "main" and webview "side-1" the first and third entries both match,
  // giving 2; in window "other" only the third does. The "?" stands for exactly one character, so
  // "side-10" matches nothing.
  table.allowed["plugin:demo|run"] = {
      entry(local, {"main"}, {}), entry(home, {"tool-*"}, {"panel"}), entry(local, {}, {"side-?"})};
  table.allowed["plugin:demo|stop"] = {entry(local, {"*"}, {})};
  // The same entry is both allowed and denied, so the case for this command shows that the denial
  // wins.
  table.denied["plugin:demo|stop"] = {entry(local, {"*"}, {})};
  GrantChecker checker(std::move(table), kServedOnOwnScheme);

  struct Case {
    const char* command;
    const char* window;
    const char* webview;
    const char* page;
    FrameOrigin origin;
    size_t entries;  // 0: refused
  };
  const Case cases[] = {
      {"plugin:demo|run", "main", "main", kLocal, FrameOrigin::of_url, 1},
      {"plugin:demo|run", "main", "side-1", kLocal, FrameOrigin::of_url, 2},
      {"plugin:demo|run", "other", "side-1", kLocal, FrameOrigin::of_url, 1},
      {"plugin:demo|run", "other", "side-10", kLocal, FrameOrigin::of_url, 0},
      {"plugin:demo|run", "tool-a", "x", kHome, FrameOrigin::of_url, 1},
      {"plugin:demo|run", "x", "panel", "https://app.corvane.dev/other", FrameOrigin::of_url, 1},
      {"plugin:demo|run", "tool-a", "x", "https://app.corvane.dev.evil.test/", FrameOrigin::of_url,
       0},
      {"plugin:demo|run", "tool-a", "x", kHome, FrameOrigin::opaque, 0},
      {"plugin:demo|run", "tool-a", "x", kLocal, FrameOrigin::of_url, 0},
      {"plugin:demo|run", "main", "main", kHome, FrameOrigin::of_url, 0},
      // Denied outright, whatever the allowed entries say.
      {"plugin:demo|stop", "main", "main", kLocal, FrameOrigin::of_url, 0},
  };
  for (const auto& c : cases) {
    auto result = checker.check(c.command, c.window, c.webview, url(c.page), c.origin);
    // The count can stand for the verdict here because each case asks for a plug-in command, which
    // is refused without a matching entry.
    EXPECT_EQ(result.verdict, c.entries ? Verdict::dispatch : Verdict::refused)
        << c.command << " " << c.window << "/" << c.webview << " at " << c.page;
    EXPECT_EQ(result.entries.size(), c.entries)
        << c.command << " " << c.window << "/" << c.webview << " at " << c.page;
  }
}

TEST(GrantChecker, LooksUpProgramCommandsWhenTheProgramDeclaresGrants) {
  keel::GrantTable table;
  // The table has no entries at all. With this flag set, "greet" is looked up and refused, though
  // the shared checker lets the same page call it.
  table.program_grants_present = true;
  GrantChecker checker(std::move(table), kServedOnOwnScheme);
  EXPECT_EQ(checker.check("greet", "main", "main", url(kLocal)).verdict, Verdict::refused);
}

TEST(GrantChecker, LooksUpScopes) {
  const auto& c = checker();
  auto opener = c.plugin_scope("opener");
  ASSERT_TRUE(opener);
  // One each for mailto, tel, http and https, brought in by "opener:default".
  EXPECT_EQ(opener->allow.size(), 4u);
  // The window plug-in has granted commands but no scope, so there is nothing to return.
  EXPECT_FALSE(c.plugin_scope("window"));
  // Scopes are kept under the bare plug-in name, without the "core:" prefix.
  EXPECT_FALSE(c.plugin_scope("core:opener"));
  EXPECT_FALSE(c.command_scope(1));

  keel::GrantTable table;
  // Command scopes go by number, not by name. This one only denies, which shows that a scope with
  // an empty allow list is still found.
  table.command_scopes[7].deny.push_back({{"url", "https://*"}});
  GrantChecker with_scope(std::move(table), kServedOnOwnScheme);
  ASSERT_TRUE(with_scope.command_scope(7));
  EXPECT_EQ(with_scope.command_scope(7)->deny.size(), 1u);
}

TEST(GrantChecker, WordsItsRefusals) {
  EXPECT_EQ(keel::not_allowed_message("plugin:window|title"),
            "Command plugin:window|title not allowed by ACL");
  EXPECT_EQ(keel::not_allowed_message("greet"), "Command greet not allowed by ACL");
  // The name is repeated in the caller's own spelling. The checker lets "Greet" through for local
  // pages, so this wording covers a command that passed the check but has no handler.
  EXPECT_EQ(keel::not_found_message("Greet"), "Command Greet not found");
}

TEST(LocalOrigin, ClassifiesPagesByHowTheShellServesThem) {
  struct Case {
    const char* page;
    bool on_own_scheme;  // served as keel://localhost
    bool over_http;      // served as http://keel.localhost
  };
  const Case cases[] = {
      {"keel://localhost", true, false},
      {"keel://localhost/", true, false},
      {"keel://localhost/assets/shell.svg?x=1#top", true, false},
      {"keel://localhost:8080/", false, false},
      {"keel://localhost.evil.test/", false, false},
      {"keel://evil.localhost/", false, false},
      {"keel://LOCALHOST/", false, false},
      {"keel://keel.localhost/", false, false},
      {"http://keel.localhost", false, true},
      {"http://keel.localhost/index.html", false, true},
      {"https://keel.localhost/", false, true},
      {"http://keel.localhost:8080/", false, true},
      {"http://KEEL.localhost/", false, true},
      {"ftp://keel.localhost/", false, false},
      {"ws://keel.localhost/", false, false},
      {"http://keel.localhost.evil.test/", false, false},
      {"https://keel.localhost@evil.test/", false, false},
      {"http://evil.keel.localhost/", false, false},
      {"http://localhost/", false, false},
      {"http://localhost:8080/", false, false},
      {"https://localhost/", false, false},
      {"http://127.0.0.1/", false, false},
      {"https://app.corvane.dev/corvane/", false, false},
      {"about:blank", false, false},
      {"data:text/html,<p>hi</p>", false, false},
      {"file:///index.html", false, false},
  };
  for (const auto& c : cases) {
    auto page = url(c.page);
    EXPECT_EQ(kServedOnOwnScheme.contains(page), c.on_own_scheme) << c.page;
    EXPECT_EQ(kServedOverHttp.contains(page), c.over_http) << c.page;
  }
}

TEST(LocalOrigin, CountsNothingLocalWithoutAValidOrigin) {
  // The scheme name is valid and only the origin is not; even so, neither form of local page may
  // count.
  LocalOrigin broken("not a url", "keel");
  EXPECT_FALSE(broken.contains(url("keel://localhost/")));
  EXPECT_FALSE(broken.contains(url("http://keel.localhost/")));
}

TEST(LocalOrigin, UsesThisPlatformsAppOrigin) {
  auto origin = LocalOrigin::of_this_platform();
  // The page is built from kAppOrigin rather than written out, so the test holds whatever that
  // origin is on the platform.
  EXPECT_TRUE(origin.contains(url(std::string(keel::kAppOrigin) + "/index.html")));
  EXPECT_FALSE(origin.contains(url("http://localhost:8080/")));
}

}  // namespace
