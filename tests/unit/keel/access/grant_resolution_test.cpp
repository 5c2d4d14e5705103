/*
 * Checks how keel::resolve_grants turns grants, which name rules and sets of rules, into a table
 * of allowed and denied commands and their scopes. fixture() builds a fresh catalogue on each
 * call, local_grant() makes a grant for one window, and resolve() feeds both to the resolver and
 * hands back the table. The tests that expect an error call keel::resolve_grants directly, because
 * resolve() reports an error as a test failure. Nothing is shared between tests, so a test may
 * alter its own grants or catalogue freely.
 */
#include <gtest/gtest.h>

#include "keel/permissions.hpp"

namespace {

using keel::Grant;
using keel::GrantTable;
using keel::PermissionCatalogue;
using keel::PermissionGroup;
using keel::PermissionRule;
using keel::Platform;

// Fills in just the identifier and the allowed commands and leaves platforms, scope values and
// denied commands for the caller to set. With an empty command list it is also the starting point
// for rules that deny or that carry scope values alone.
PermissionRule allow(std::string id, std::vector<std::string> commands) {
  PermissionRule rule;
  rule.identifier = std::move(id);
  rule.allowed_commands = std::move(commands);
  return rule;
}

PermissionGroup group(std::string id, std::vector<std::string> members) {
  PermissionGroup g;
  g.identifier = std::move(id);
  g.members = std::move(members);
  return g;
}

// Turns the text of a JSON array into the list type that scope fields hold. Text that is not valid
// JSON, or is not an array, throws and so fails the test that called it.
std::vector<nlohmann::json> values(std::string_view json_array) {
  return nlohmann::json::parse(json_array).get<std::vector<nlohmann::json>>();
}

// A small catalogue in the shape of the built-in one: an umbrella "core" set over two groups,
// and a plug-in with a scope rule and a named set.
PermissionCatalogue fixture() {
  PermissionCatalogue catalogue;
  // "core" has no rules of its own, so its set must give the full names of sets in other entries.
  // Members such as "allow-title" below have no prefix and are looked up in the entry that holds
  // the set.
  catalogue["core"].default_set = group("default", {"core:window:default", "core:path:default"});

  auto& window = catalogue["core:window"];
  window.rules.emplace("allow-title", allow("allow-title", {"title"}));
  window.rules.emplace("allow-center", allow("allow-center", {"center"}));
  // Starts with no allowed commands, so the rule adds to the denied side of the table alone.
  auto deny_close = allow("deny-close", {});
  deny_close.denied_commands = {"close"};
  window.rules.emplace("deny-close", deny_close);
  window.default_set = group("default", {"allow-title", "deny-close"});
  // Reaches a set that is also reached from "core": its rules must not be added twice.
  window.groups.emplace("all", group("all", {"allow-center", "core:window:default"}));

  auto& path = catalogue["core:path"];
  path.rules.emplace("allow-join", allow("allow-join", {"join"}));
  // The platform limit makes this rule drop out elsewhere: "core:path:default" gives join and
  // normalize on Linux, but join alone on Windows.
  auto linux_only = allow("allow-normalize", {"normalize"});
  linux_only.platforms = {{Platform::gnu_linux}};
  path.rules.emplace("allow-normalize", linux_only);
  path.default_set = group("default", {"allow-join", "allow-normalize"});

  auto& files = catalogue["files"];
  // With no commands to bind to, these scope values belong to the whole plug-in and end up in
  // plugin_scopes under "files". The "allow-read" rule below has a command, so its value goes to a
  // command scope instead.
  auto urls = allow("allow-urls", {});
  urls.scope_allow = values(R"([{"url":"https://*"}])");
  urls.scope_deny = values(R"([{"url":"https://bad.test/*"}])");
  files.rules.emplace("allow-urls", urls);
  auto read = allow("allow-read", {"read"});
  read.scope_allow = values(R"([{"path":"/data/*"}])");
  files.rules.emplace("allow-read", read);
  // A set that contains itself through another.
  files.groups.emplace("a", group("a", {"allow-urls", "b"}));
  // Closes the cycle: expanding "a" gives "allow-urls" and "b", and "b" gives "a" again and
  // "allow-read". An expansion that did not remember the sets it had visited would not end.
  files.groups.emplace("b", group("b", {"a", "allow-read"}));
  return catalogue;
}

// Leaves remote_urls empty, which is what makes the resulting entries local, and sets no platform
// limit. Tests add those fields afterwards.
Grant local_grant(std::vector<std::string> members) {
  Grant grant;
  grant.windows = {"main"};
  grant.members = std::move(members);
  return grant;
}

// Resolves against a fresh fixture(), for Linux unless told otherwise so that the Linux rule takes
// part. An error is recorded as a failure and an empty table returned; the test goes on, and a
// later at() on that table throws rather than reading a missing entry.
GrantTable resolve(const std::vector<Grant>& grants, Platform platform = Platform::gnu_linux) {
  auto result = keel::resolve_grants(fixture(), grants, platform);
  if (auto* error = std::get_if<keel::Error>(&result)) {
    ADD_FAILURE() << error->description;
    return {};
  }
  return std::get<GrantTable>(std::move(result));
}

// Lists the keys in the order of the map, which is sorted, so expected lists must be written in
// ascending order.
std::vector<std::string> keys(
    const std::map<std::string, std::vector<keel::GrantEntry>, std::less<>>& map) {
  std::vector<std::string> out;
  for (const auto& [key, entries] : map)
    out.push_back(key);
  return out;
}

// "core:default" leads through two further sets to four rules: three that allow and one that
// denies. The keys drop the "core:" prefix, so title in "core:window" becomes
// "plugin:window|title".
TEST(GrantResolution, ExpandsSetsIntoCommandKeys) {
  auto table = resolve({local_grant({"core:default"})});
  EXPECT_EQ(keys(table.allowed),
            (std::vector<std::string>{"plugin:path|join", "plugin:path|normalize",
                                      "plugin:window|title"}));
  EXPECT_EQ(keys(table.denied), (std::vector<std::string>{"plugin:window|close"}));
  for (const auto& [key, entries] : table.allowed) {
    // Stops the test before entries[0] is read from an empty list.
    ASSERT_EQ(entries.size(), 1u) << key;
    const auto& entry = entries[0];
    EXPECT_EQ(entry.context.kind, keel::GrantContext::Kind::local);
    ASSERT_EQ(entry.windows.size(), 1u);
    EXPECT_EQ(entry.windows[0].source(), "main");
    EXPECT_TRUE(entry.webviews.empty());
    // None of the rules reached here has scope values, so no entry refers to a scope and both
    // scope maps stay empty.
    EXPECT_FALSE(entry.scope_id);
  }
  EXPECT_TRUE(table.command_scopes.empty());
  EXPECT_TRUE(table.plugin_scopes.empty());
  EXPECT_FALSE(table.program_grants_present);
}

// The first grant reaches "allow-title" twice, through "core:window:all" and through
// "core:default", yet gains one entry. The cyclic set "files:a" likewise gives its URL value once.
TEST(GrantResolution, AddsARuleOncePerGrantAndSurvivesCycles) {
  auto table = resolve({local_grant({"core:window:all", "core:default", "files:a"})});
  EXPECT_EQ(table.allowed.at("plugin:window|title").size(), 1u);
  EXPECT_EQ(table.allowed.at("plugin:window|center").size(), 1u);
  EXPECT_EQ(table.plugin_scopes.at("files").allow.size(), 1u);

  // Two grants are two sources of permission: each adds its own entry.
  table = resolve({local_grant({"core:window:all"}), local_grant({"core:window:default"})});
  EXPECT_EQ(table.allowed.at("plugin:window|title").size(), 2u);
}

TEST(GrantResolution, PutsScopeValuesWhereTheyBind) {
  auto table = resolve({local_grant({"files:allow-urls", "files:allow-read"})});
  const auto& scope = table.plugin_scopes.at("files");
  EXPECT_EQ(nlohmann::json(scope.allow), nlohmann::json::parse(R"([{"url":"https://*"}])"));
  EXPECT_EQ(nlohmann::json(scope.deny), nlohmann::json::parse(R"([{"url":"https://bad.test/*"}])"));
  // Values that come with commands bind those commands only.
  const auto& read = table.allowed.at("plugin:files|read");
  ASSERT_EQ(read.size(), 1u);
  // scope_id is the key into command_scopes and may be absent, so it is checked before it is
  // dereferenced.
  ASSERT_TRUE(read[0].scope_id);
  EXPECT_EQ(nlohmann::json(table.command_scopes.at(*read[0].scope_id).allow),
            nlohmann::json::parse(R"([{"path":"/data/*"}])"));
}

// A grant with remote URLs gives one entry for each pattern, in the order listed, and no local
// entry. Two patterns and one command therefore make two entries, both with the grant's webview
// pattern.
TEST(GrantResolution, MakesRemoteEntriesPerUrlPattern) {
  auto grant = local_grant({"core:window:allow-title"});
  grant.webviews = {"side-*"};
  grant.remote_urls = {"https://a.test/*", "https://b.test/*"};
  auto table = resolve({grant});
  const auto& entries = table.allowed.at("plugin:window|title");
  ASSERT_EQ(entries.size(), 2u);
  for (const auto& entry : entries) {
    EXPECT_EQ(entry.context.kind, keel::GrantContext::Kind::remote);
    ASSERT_EQ(entry.webviews.size(), 1u);
    EXPECT_EQ(entry.webviews[0].source(), "side-*");
  }
  EXPECT_EQ(entries[0].context.remote_url->source(), "https://a.test/*");
  EXPECT_EQ(entries[1].context.remote_url->source(), "https://b.test/*");
}

TEST(GrantResolution, HonoursPlatforms) {
  auto on_windows = resolve({local_grant({"core:path:default"})}, Platform::windows);
  EXPECT_EQ(keys(on_windows.allowed), (std::vector<std::string>{"plugin:path|join"}));

  auto grant = local_grant({"core:path:default"});
  // Limits the grant rather than a rule. Resolved for Linux, a macOS grant adds nothing, and that
  // is no error, since resolve() would have reported one.
  grant.platforms = {{Platform::macos}};
  EXPECT_TRUE(resolve({grant}).allowed.empty());
}

// Covers an unknown plug-in, an unknown rule, a name with no plug-in prefix and a name in the
// wrong letter case. The first case also has a valid member, which shows that one bad name fails
// the whole resolution.
TEST(GrantResolution, FailsOnMembersThatNameNothing) {
  struct Case {
    std::vector<std::string> members;
    std::string named;
  };
  const Case cases[] = {
      {{"core:default", "nowhere:default"}, "nowhere:default"},
      {{"core:window:allow-nothing"}, "core:window:allow-nothing"},
      {{"default"}, "default"},
      {{"core:window:Allow-title"}, "core:window:Allow-title"},
  };
  for (const auto& c : cases) {
    auto result = keel::resolve_grants(fixture(), std::vector{local_grant(c.members)});
    auto* error = std::get_if<keel::Error>(&result);
    ASSERT_TRUE(error) << c.named;
    // The backquotes matter: without them "default" would also be found inside a longer name.
    EXPECT_NE(error->description.find("`" + c.named + "`"), std::string::npos)
        << error->description;
  }

  // A set that lists a missing member fails although the grant names the set correctly.
  auto catalogue = fixture();
  // The member is added without a prefix, but the error must give its full name,
  // "core:window:allow-missing", so that the reader can tell which set is at fault.
  catalogue["core:window"].default_set->members.push_back("allow-missing");
  auto result = keel::resolve_grants(catalogue, std::vector{local_grant({"core:default"})});
  ASSERT_TRUE(std::holds_alternative<keel::Error>(result));
  EXPECT_NE(std::get<keel::Error>(result).description.find("core:window:allow-missing"),
            std::string::npos);
}

// Both patterns open a bracket and do not close it, one in a window label and one in a URL. Each
// must fail the resolution instead of being dropped.
TEST(GrantResolution, FailsOnMalformedPatterns) {
  auto bad_window = local_grant({"core:default"});
  bad_window.windows = {"main["};
  auto bad_url = local_grant({"core:default"});
  bad_url.remote_urls = {"https://[a.test/"};
  for (const auto& grant : {bad_window, bad_url}) {
    auto result = keel::resolve_grants(fixture(), std::vector{grant});
    EXPECT_TRUE(std::holds_alternative<keel::Error>(result));
  }
}

}  // namespace
