/*
 * Pins the contents of the catalogue that keel::builtin_permissions returns: its plug-ins, the
 * number of rules, the link between rule identifiers and command names, and the default sets. The
 * tests read one constant instance through catalogue(), so they can run in any order. words() and
 * allow_rules() turn compact text into the lists that are compared. The expected tables are
 * written out by hand, so adding, removing or renaming a command means changing them together with
 * the catalogue.
 */
#include <algorithm>
#include <set>
#include <sstream>

#include <gtest/gtest.h>

#include "keel/permissions.hpp"

namespace {

// Splits on any run of white space, and empty text gives an empty list. Where the text is made of
// adjacent literals, a piece must end in a space or its last word joins the first of the next
// piece.
std::vector<std::string> words(std::string_view text) {
  std::istringstream in{std::string(text)};
  return {std::istream_iterator<std::string>(in), std::istream_iterator<std::string>()};
}

// Derives rule identifiers from command names and keeps their order: "emit_to" becomes
// "allow-emit-to".
std::vector<std::string> allow_rules(std::string_view commands) {
  auto members = words(commands);
  for (auto& member : members) {
    std::replace(member.begin(), member.end(), '_', '-');
    member = "allow-" + member;
  }
  return members;
}

// Built on the first call and kept until the program ends, so references taken from it stay valid
// throughout a test.
const keel::PermissionCatalogue& catalogue() {
  static const auto instance = keel::builtin_permissions();
  return instance;
}

// Lists are compared as a whole, so a missing, extra or moved plug-in fails the test.
TEST(PermissionCatalogue, HoldsThePluginsInOrder) {
  std::vector<std::string> keys;
  for (const auto& [key, plugin] : catalogue())
    keys.push_back(key);
  EXPECT_EQ(keys, words("core core:app core:event core:image core:menu core:path core:resources "
                        "core:tray core:webview core:window opener"));
}

TEST(PermissionCatalogue, HasTwoRulesPerCommand) {
  // Each pair holds the number of distinct commands and the number of rules. The second is twice
  // the first except for "opener", where three commands give six rules and "allow-default-urls",
  // which names no command, is the seventh.
  const std::map<std::string, std::pair<size_t, size_t>> sizes = {
      {"core", {0, 0}},           {"core:app", {15, 30}},  {"core:event", {4, 8}},
      {"core:image", {5, 10}},    {"core:menu", {22, 44}}, {"core:path", {8, 16}},
      {"core:resources", {1, 2}}, {"core:tray", {12, 24}}, {"core:webview", {18, 36}},
      {"core:window", {78, 156}}, {"opener", {3, 7}}};
  size_t all_commands = 0, all_rules = 0;
  for (const auto& [key, plugin] : catalogue()) {
    // A set, because a command appears in both its allow rule and its deny rule and must count
    // once.
    std::set<std::string> commands;
    for (const auto& [id, rule] : plugin.rules) {
      EXPECT_EQ(rule.identifier, id);
      commands.insert(rule.allowed_commands.begin(), rule.allowed_commands.end());
      commands.insert(rule.denied_commands.begin(), rule.denied_commands.end());
    }
    // Works back from the command to both identifiers: "set_title" needs "allow-set-title" and
    // "deny-set-title". This catches a pair of which one half is missing, which the counts alone
    // could miss.
    for (const auto& command : commands) {
      auto suffix = command;
      std::replace(suffix.begin(), suffix.end(), '_', '-');
      EXPECT_TRUE(plugin.rules.contains("allow-" + suffix)) << key << " " << command;
      EXPECT_TRUE(plugin.rules.contains("deny-" + suffix)) << key << " " << command;
    }
    // A plug-in that is not in the table makes at() throw, so a new one cannot slip through
    // uncounted.
    EXPECT_EQ(std::make_pair(commands.size(), plugin.rules.size()), sizes.at(key)) << key;
    EXPECT_TRUE(plugin.groups.empty());
    EXPECT_FALSE(plugin.scope_schema);
    all_commands += commands.size();
    all_rules += plugin.rules.size();
  }
  // The totals agree with the table: 333 is twice 166 plus the one rule without a command.
  EXPECT_EQ(all_commands, 166u);
  EXPECT_EQ(all_rules, 333u);
}

// Identifiers use hyphens while commands keep their underscores. An allow rule must leave its
// denied list empty, and a deny rule its allowed list.
TEST(PermissionCatalogue, FormsRulesFromCommandNames) {
  const auto& window = catalogue().at("core:window");
  const auto& allow = window.rules.at("allow-set-title");
  EXPECT_EQ(allow.allowed_commands, words("set_title"));
  EXPECT_TRUE(allow.denied_commands.empty());
  // One check for six optional fields: if any of them is set, the expression is true and the test
  // fails.
  EXPECT_FALSE(allow.version || allow.description || allow.scope_allow || allow.scope_deny ||
               allow.platforms);
  const auto& deny = window.rules.at("deny-set-title");
  EXPECT_EQ(deny.denied_commands, words("set_title"));
  EXPECT_TRUE(deny.allowed_commands.empty());

  const auto& app = catalogue().at("core:app");
  EXPECT_EQ(app.rules.at("allow-shell-version").allowed_commands, words("shell_version"));
  EXPECT_EQ(app.rules.at("deny-shell-version").denied_commands, words("shell_version"));
  EXPECT_EQ(
      catalogue().at("core:menu").rules.at("allow-set-as-help-menu-for-nsapp").allowed_commands,
      words("set_as_help_menu_for_nsapp"));
}

// The rule has no commands, so its values apply to the plug-in as a whole. The JSON comparison
// takes order into account, so moving a URL pattern fails too.
TEST(PermissionCatalogue, GivesTheOpenerItsDefaultUrls) {
  const auto& rule = catalogue().at("opener").rules.at("allow-default-urls");
  EXPECT_TRUE(rule.allowed_commands.empty());
  EXPECT_TRUE(rule.denied_commands.empty());
  EXPECT_FALSE(rule.scope_deny);
  ASSERT_TRUE(rule.scope_allow);
  EXPECT_EQ(nlohmann::json(*rule.scope_allow),
            nlohmann::json::parse(
                R"([{"url":"mailto:*"},{"url":"tel:*"},{"url":"http://*"},{"url":"https://*"}])"));
}

// Compares members in order, not just as a set. A default may cover all of a plug-in's commands or
// a part: "core:menu" lists all 22, "core:window" 28 of 78 and "core:webview" 4 of 18. The
// "opener" entry is spelled out with words() because "allow-default-urls" does not come from a
// command name.
TEST(PermissionCatalogue, StoresDefaultSetsInOrder) {
  const std::map<std::string, std::vector<std::string>> defaults = {
      {"core", words("core:path:default core:event:default core:window:default "
                     "core:webview:default core:app:default core:image:default "
                     "core:resources:default core:menu:default core:tray:default")},
      {"core:app", allow_rules("version name shell_version identifier bundle_type "
                               "register_listener remove_listener supports_multiple_windows")},
      {"core:event", allow_rules("listen unlisten emit emit_to")},
      {"core:image", allow_rules("new from_bytes from_path rgba size")},
      {"core:menu",
       allow_rules("new append prepend insert remove remove_at items get popup create_default "
                   "set_as_app_menu set_as_window_menu text set_text is_enabled set_enabled "
                   "set_accelerator set_as_windows_menu_for_nsapp set_as_help_menu_for_nsapp "
                   "is_checked set_checked set_icon")},
      {"core:path", allow_rules("resolve_directory resolve normalize join dirname extname "
                                "basename is_absolute")},
      {"core:resources", allow_rules("close")},
      {"core:tray",
       allow_rules("new get_by_id remove_by_id set_icon set_menu set_tooltip set_title "
                   "set_visible set_temp_dir_path set_icon_as_template "
                   "set_icon_with_as_template set_show_menu_on_left_click")},
      {"core:webview", allow_rules("get_all_webviews webview_position webview_size "
                                   "internal_toggle_devtools")},
      {"core:window",
       allow_rules("get_all_windows scale_factor inner_position outer_position inner_size "
                   "outer_size is_fullscreen is_minimized is_maximized is_focused is_decorated "
                   "is_resizable is_maximizable is_minimizable is_closable is_visible is_enabled "
                   "title current_monitor primary_monitor monitor_from_point available_monitors "
                   "cursor_position theme is_always_on_top activity_name scene_identifier "
                   "internal_toggle_maximize")},
      {"opener", words("allow-open-url allow-reveal-item-in-dir allow-default-urls")},
  };
  for (const auto& [key, plugin] : catalogue()) {
    // Stops here if the set is absent, as the checks below dereference it.
    ASSERT_TRUE(plugin.default_set) << key;
    EXPECT_EQ(plugin.default_set->identifier, "default");
    EXPECT_EQ(plugin.default_set->description, "");
    EXPECT_EQ(plugin.default_set->members, defaults.at(key)) << key;
  }
}

}  // namespace
