/*
 * Resolves the program's own access grants against the built-in permissions and checks the outcome
 * at two levels. The first tests read the resolved table itself: which commands are allowed, for
 * which window and context, and with which scopes. The last one puts the same table into a checker
 * and asks for verdicts, once for a page at the home URL and once for a local page. Each test
 * resolves the table afresh, so they share no state.
 */
#include <gtest/gtest.h>

#include "config/build_settings.hpp"
#include "config/grants.hpp"
#include "keel/grant_checker.hpp"

namespace {

// On an error this records a failure and hands back an empty table, since a function that returns
// a value cannot use ASSERT.
keel::GrantTable program_table() {
  auto grants = corvane::access_grants();
  auto result = keel::resolve_grants(keel::builtin_permissions(), grants);
  if (auto* error = std::get_if<keel::Error>(&result)) {
    ADD_FAILURE() << error->description;
    return {};
  }
  return std::get<keel::GrantTable>(std::move(result));
}

TEST(ProgramGrants, AllowTheDefaultSetsToLocalContentInMain) {
  auto table = program_table();
  std::map<std::string, size_t> per_plugin;
  for (const auto& [key, entries] : table.allowed) {
    ASSERT_TRUE(key.starts_with("plugin:")) << key;
    // The plug-in's name lies between the colon and the bar: in "plugin:window|title" the bar is
    // at 13, so 13 - 7 = 6 characters give "window".
    per_plugin[key.substr(7, key.find('|') - 7)]++;
    ASSERT_EQ(entries.size(), 1u) << key;
    const auto& entry = entries[0];
    EXPECT_EQ(entry.context.kind, keel::GrantContext::Kind::local) << key;
    ASSERT_EQ(entry.windows.size(), 1u) << key;
    EXPECT_EQ(entry.windows[0].source(), "main");
    EXPECT_TRUE(entry.webviews.empty());
    EXPECT_FALSE(entry.scope_id);
  }
  // The sum of the counts below. A permission added to or dropped from a granted set changes both,
  // so they need updating together.
  EXPECT_EQ(table.allowed.size(), 94u);
  EXPECT_EQ(per_plugin, (std::map<std::string, size_t>{{"app", 8},
                                                       {"event", 4},
                                                       {"image", 5},
                                                       {"menu", 22},
                                                       {"opener", 2},
                                                       {"path", 8},
                                                       {"resources", 1},
                                                       {"tray", 12},
                                                       {"webview", 4},
                                                       {"window", 28}}));
  for (const char* key : {"plugin:app|shell_version", "plugin:window|title",
                          "plugin:opener|open_url", "plugin:opener|reveal_item_in_dir",
                          "plugin:webview|internal_toggle_devtools", "plugin:resources|close"}) {
    EXPECT_TRUE(table.allowed.contains(key)) << key;
  }
  // "greet" has no entry, yet local pages may call it, as the last test shows.
  for (const char* key : {"plugin:window|set_title", "plugin:opener|open_path",
                          "plugin:app|app_hide", "plugin:webview|print", "greet"}) {
    EXPECT_FALSE(table.allowed.contains(key)) << key;
  }
}

TEST(ProgramGrants, DenyNothingAndScopeOnlyTheOpener) {
  auto table = program_table();
  EXPECT_TRUE(table.denied.empty());
  EXPECT_TRUE(table.command_scopes.empty());
  // While this is false, the program's own commands are not looked up in the table.
  EXPECT_FALSE(table.program_grants_present);
  ASSERT_EQ(table.plugin_scopes.size(), 1u);
  const auto& opener = table.plugin_scopes.at("opener");
  EXPECT_EQ(nlohmann::json(opener.allow),
            nlohmann::json::parse(
                R"([{"url":"mailto:*"},{"url":"tel:*"},{"url":"http://*"},{"url":"https://*"}])"));
  EXPECT_TRUE(opener.deny.empty());
}

TEST(ProgramGrants, RefuseThePageAtTheHomeUrlEveryCommand) {
  keel::GrantChecker checker(program_table());
  auto home = keel::Url::parse(corvane::build_settings().home_url);
  auto local = keel::Url::parse(std::string(keel::kAppOrigin) + "/index.html");
  ASSERT_TRUE(home && local);
  using Verdict = keel::GrantCheck::Verdict;
  for (const char* command : {"greet", "plugin:window|title", "plugin:opener|open_url",
                              "plugin:app|version", "plugin:event|listen"}) {
    // Only the page differs between these two calls, so the URL alone decides the verdict.
    EXPECT_EQ(checker.check(command, "main", "main", *home).verdict, Verdict::refused) << command;
    EXPECT_EQ(checker.check(command, "main", "main", *local).verdict, Verdict::dispatch) << command;
  }
  // Being local is not enough for a plug-in command that no grant names.
  EXPECT_EQ(checker.check("plugin:window|set_title", "main", "main", *local).verdict,
            Verdict::refused);
}

}  // namespace
