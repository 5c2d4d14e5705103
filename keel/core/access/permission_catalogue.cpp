/*
 * Builds the permission catalogue of the built-in plug-ins and the opener from constant tables. A
 * table row holds a plug-in's key, its command names and its defaults. Each command gets one rule
 * that allows it and one that denies it, and the defaults become a set naming allow rules. The
 * "core" row has no commands and only refers to the default sets of the other "core:" rows, while
 * the opener also gets a separate rule carrying URL scope values. A default that names no existing
 * rule comes to light only when a grant that reaches it is resolved.
 */
#include <algorithm>
#include <array>
#include <string_view>

#include "keel/permissions.hpp"

namespace keel {
namespace {

using Names = std::span<const std::string_view>;

// One plug-in: its commands, and its default set as the commands whose allow rules it lists
// followed by members that are not allow rules of its own commands.
struct PluginTable {
  // The key as grants write it, with "core:" included, such as "core:window". The prefix is
  // dropped only when the invoked command name is formed.
  std::string_view key;
  // The spans own nothing, so the arrays behind them must outlive the row; the ones used below
  // have static storage. Names are spelled with underscores, as pages invoke them.
  Names commands;
  // These are command names too, not rule identifiers: "allow-" and the hyphens are added when the
  // set is built. Each must also be listed in `commands`, or the set would name a rule that is not
  // created.
  Names default_commands;
  // Copied into the set unchanged, so these are written as finished members: "core:path:default"
  // for another plug-in, or a bare identifier for a rule of this one. The empty default lets a row
  // leave the field out.
  Names default_extra_members = {};
};

// In this and the following tables the size is written out and must equal the number of names. Too
// many names do not compile; too few leave empty names at the end, and an empty command would
// yield a rule called "allow-".
constexpr std::array<std::string_view, 15> kAppCommands = {"app_hide",
                                                           "app_show",
                                                           "bundle_type",
                                                           "default_window_icon",
                                                           "fetch_data_store_identifiers",
                                                           "identifier",
                                                           "name",
                                                           "register_listener",
                                                           "remove_data_store",
                                                           "remove_listener",
                                                           "set_app_theme",
                                                           "set_dock_visibility",
                                                           "shell_version",
                                                           "supports_multiple_windows",
                                                           "version"};
// Eight of the fifteen commands. The other seven, such as app_hide, set_app_theme and
// remove_data_store, have rules but need a grant that names them, for example
// "core:app:allow-app-hide".
constexpr std::array<std::string_view, 8> kAppDefaults = {
    "version",         "name",
    "shell_version",   "identifier",
    "bundle_type",     "register_listener",
    "remove_listener", "supports_multiple_windows"};

// The member "core:event:allow-emit-to" permits the invoked command "plugin:event|emit_to":
// hyphens in the rule, underscores in the command.
constexpr std::array<std::string_view, 4> kEventCommands = {"emit", "emit_to", "listen",
                                                            "unlisten"};
// All four commands are defaults. To hold one back while keeping "core:event:default", a grant can
// add "core:event:deny-emit", because a denied command is refused even when another rule allows
// it.
constexpr std::array<std::string_view, 4> kEventDefaults = {"listen", "unlisten", "emit",
                                                            "emit_to"};

// "new" occurs in the menu and tray tables as well. They do not clash, since rules are kept per
// plug-in and the resolved keys differ: "plugin:image|new" and "plugin:menu|new".
constexpr std::array<std::string_view, 5> kImageCommands = {"from_bytes", "from_path", "new",
                                                            "rgba", "size"};
// The order differs from the command table, which does no harm: defaults are matched to rules by
// name, not by position.
constexpr std::array<std::string_view, 5> kImageDefaults = {"new", "from_bytes", "from_path",
                                                            "rgba", "size"};

// set_as_window_menu and set_as_windows_menu_for_nsapp are two commands with nearly the same name.
// Their rules are "allow-set-as-window-menu" and "allow-set-as-windows-menu-for-nsapp", and
// granting one does not grant the other.
constexpr std::array<std::string_view, 22> kMenuCommands = {"append",
                                                            "create_default",
                                                            "get",
                                                            "insert",
                                                            "is_checked",
                                                            "is_enabled",
                                                            "items",
                                                            "new",
                                                            "popup",
                                                            "prepend",
                                                            "remove",
                                                            "remove_at",
                                                            "set_accelerator",
                                                            "set_as_app_menu",
                                                            "set_as_help_menu_for_nsapp",
                                                            "set_as_window_menu",
                                                            "set_as_windows_menu_for_nsapp",
                                                            "set_checked",
                                                            "set_enabled",
                                                            "set_icon",
                                                            "set_text",
                                                            "text"};
// Names all 22 menu commands. A command added to the table above stays out of the default set
// until it is added here too, with both sizes raised.
constexpr std::array<std::string_view, 22> kMenuDefaults = {"new",
                                                            "append",
                                                            "prepend",
                                                            "insert",
                                                            "remove",
                                                            "remove_at",
                                                            "items",
                                                            "get",
                                                            "popup",
                                                            "create_default",
                                                            "set_as_app_menu",
                                                            "set_as_window_menu",
                                                            "text",
                                                            "set_text",
                                                            "is_enabled",
                                                            "set_enabled",
                                                            "set_accelerator",
                                                            "set_as_windows_menu_for_nsapp",
                                                            "set_as_help_menu_for_nsapp",
                                                            "is_checked",
                                                            "set_checked",
                                                            "set_icon"};

constexpr std::array<std::string_view, 8> kPathCommands = {
    "basename", "dirname",   "extname", "is_absolute",
    "join",     "normalize", "resolve", "resolve_directory"};
// All eight path commands. "resolve_directory" becomes the member "allow-resolve-directory", which
// has no colon and is therefore looked up within "core:path".
constexpr std::array<std::string_view, 8> kPathDefaults = {
    "resolve_directory", "resolve", "normalize", "join",
    "dirname",           "extname", "basename",  "is_absolute"};

// The plug-in's row uses this array for both its commands and its defaults, so a name added here
// is granted by default at once. The window table has a "close" of its own, which is not among the
// window defaults.
constexpr std::array<std::string_view, 1> kResourcesCommands = {"close"};

// set_icon also exists for menus and windows. "core:tray:allow-set-icon" covers only
// "plugin:tray|set_icon".
constexpr std::array<std::string_view, 12> kTrayCommands = {"get_by_id",
                                                            "new",
                                                            "remove_by_id",
                                                            "set_icon",
                                                            "set_icon_as_template",
                                                            "set_icon_with_as_template",
                                                            "set_menu",
                                                            "set_show_menu_on_left_click",
                                                            "set_temp_dir_path",
                                                            "set_title",
                                                            "set_tooltip",
                                                            "set_visible"};
// Again the full command list in another order, so "core:tray:default" allows all twelve.
constexpr std::array<std::string_view, 12> kTrayDefaults = {"new",
                                                            "get_by_id",
                                                            "remove_by_id",
                                                            "set_icon",
                                                            "set_menu",
                                                            "set_tooltip",
                                                            "set_title",
                                                            "set_visible",
                                                            "set_temp_dir_path",
                                                            "set_icon_as_template",
                                                            "set_icon_with_as_template",
                                                            "set_show_menu_on_left_click"};

// Many of these names contain "webview" themselves, so it shows up twice in a full member:
// "core:webview:allow-webview-close" permits "plugin:webview|webview_close".
constexpr std::array<std::string_view, 18> kWebviewCommands = {"clear_all_browsing_data",
                                                               "create_webview",
                                                               "create_webview_window",
                                                               "get_all_webviews",
                                                               "internal_toggle_devtools",
                                                               "print",
                                                               "reparent",
                                                               "set_webview_auto_resize",
                                                               "set_webview_background_color",
                                                               "set_webview_focus",
                                                               "set_webview_position",
                                                               "set_webview_size",
                                                               "set_webview_zoom",
                                                               "webview_close",
                                                               "webview_hide",
                                                               "webview_position",
                                                               "webview_show",
                                                               "webview_size"};
// Four of the eighteen. Creating, closing, hiding, resizing or reparenting a web view each takes a
// grant of the matching allow rule on top of the defaults.
constexpr std::array<std::string_view, 4> kWebviewDefaults = {
    "get_all_webviews", "webview_position", "webview_size", "internal_toggle_devtools"};

// The largest table: its 78 names produce 156 rules. internal_toggle_maximize and toggle_maximize
// are separate commands with separate rules.
constexpr std::array<std::string_view, 78> kWindowCommands = {"activity_name",
                                                              "available_monitors",
                                                              "center",
                                                              "close",
                                                              "create",
                                                              "current_monitor",
                                                              "cursor_position",
                                                              "destroy",
                                                              "get_all_windows",
                                                              "hide",
                                                              "inner_position",
                                                              "inner_size",
                                                              "internal_toggle_maximize",
                                                              "is_always_on_top",
                                                              "is_closable",
                                                              "is_decorated",
                                                              "is_enabled",
                                                              "is_focused",
                                                              "is_fullscreen",
                                                              "is_maximizable",
                                                              "is_maximized",
                                                              "is_minimizable",
                                                              "is_minimized",
                                                              "is_resizable",
                                                              "is_visible",
                                                              "maximize",
                                                              "minimize",
                                                              "monitor_from_point",
                                                              "outer_position",
                                                              "outer_size",
                                                              "primary_monitor",
                                                              "request_user_attention",
                                                              "scale_factor",
                                                              "scene_identifier",
                                                              "set_always_on_bottom",
                                                              "set_always_on_top",
                                                              "set_background_color",
                                                              "set_badge_count",
                                                              "set_badge_label",
                                                              "set_closable",
                                                              "set_content_protected",
                                                              "set_cursor_grab",
                                                              "set_cursor_icon",
                                                              "set_cursor_position",
                                                              "set_cursor_visible",
                                                              "set_decorations",
                                                              "set_effects",
                                                              "set_enabled",
                                                              "set_focus",
                                                              "set_focusable",
                                                              "set_fullscreen",
                                                              "set_icon",
                                                              "set_ignore_cursor_events",
                                                              "set_max_size",
                                                              "set_maximizable",
                                                              "set_min_size",
                                                              "set_minimizable",
                                                              "set_overlay_icon",
                                                              "set_position",
                                                              "set_progress_bar",
                                                              "set_resizable",
                                                              "set_shadow",
                                                              "set_simple_fullscreen",
                                                              "set_size",
                                                              "set_size_constraints",
                                                              "set_skip_taskbar",
                                                              "set_theme",
                                                              "set_title",
                                                              "set_title_bar_style",
                                                              "set_visible_on_all_workspaces",
                                                              "show",
                                                              "start_dragging",
                                                              "start_resize_dragging",
                                                              "theme",
                                                              "title",
                                                              "toggle_maximize",
                                                              "unmaximize",
                                                              "unminimize"};
// Leaves out 50 of the 78 commands, among them create, close, destroy and all that start with
// "set_". A page holding only "core:default" is refused set_title until
// "core:window:allow-set-title" is granted too. internal_toggle_maximize is included,
// toggle_maximize is not.
constexpr std::array<std::string_view, 28> kWindowDefaults = {
    "get_all_windows",    "scale_factor",
    "inner_position",     "outer_position",
    "inner_size",         "outer_size",
    "is_fullscreen",      "is_minimized",
    "is_maximized",       "is_focused",
    "is_decorated",       "is_resizable",
    "is_maximizable",     "is_minimizable",
    "is_closable",        "is_visible",
    "is_enabled",         "title",
    "current_monitor",    "primary_monitor",
    "monitor_from_point", "available_monitors",
    "cursor_position",    "theme",
    "is_always_on_top",   "activity_name",
    "scene_identifier",   "internal_toggle_maximize"};

constexpr std::array<std::string_view, 3> kOpenerCommands = {"open_path", "open_url",
                                                             "reveal_item_in_dir"};
// open_path has its two rules like the others but is no default, so a grant has to name
// "opener:allow-open-path" to permit it.
constexpr std::array<std::string_view, 2> kOpenerDefaults = {"open_url", "reveal_item_in_dir"};
// Used both for the member in the default set and for the rule itself, so the two cannot drift
// apart. It has the shape of a generated identifier: an opener command named default_urls would
// take the same one, and the rule added later would then not be inserted.
constexpr std::string_view kOpenerUrlsRule = "allow-default-urls";
// A bare identifier, resolved within the opener because the opener's own set lists it.
constexpr std::array<std::string_view, 1> kOpenerExtraDefaults = {kOpenerUrlsRule};
// The schemes the opener hands to the desktop's default handlers unless told otherwise.
constexpr std::array<std::string_view, 4> kOpenerDefaultUrls = {"mailto:*", "tel:*", "http://*",
                                                                "https://*"};

// "core" holds no commands; its default set gathers the defaults of the built-in groups.
constexpr std::array<std::string_view, 9> kCoreDefaults = {
    "core:path:default",      "core:event:default", "core:window:default",
    "core:webview:default",   "core:app:default",   "core:image:default",
    "core:resources:default", "core:menu:default",  "core:tray:default"};

// A new plug-in needs a row here and a larger array size, and a built-in group that "core:default"
// should include needs a line in kCoreDefaults as well. Keys must be unique, since inserting a
// second row under the same key would leave the first in place.
const std::array<PluginTable, 11> kPlugins = {{
    {"core", {}, {}, kCoreDefaults},
    {"core:app", kAppCommands, kAppDefaults},
    {"core:event", kEventCommands, kEventDefaults},
    {"core:image", kImageCommands, kImageDefaults},
    {"core:menu", kMenuCommands, kMenuDefaults},
    {"core:path", kPathCommands, kPathDefaults},
    {"core:resources", kResourcesCommands, kResourcesCommands},
    {"core:tray", kTrayCommands, kTrayDefaults},
    {"core:webview", kWebviewCommands, kWebviewDefaults},
    {"core:window", kWindowCommands, kWindowDefaults},
    {"opener", kOpenerCommands, kOpenerDefaults, kOpenerExtraDefaults},
}};

// "set_title" -> "set-title": rule identifiers use hyphens where command names use underscores.
std::string rule_suffix(std::string_view command) {
  std::string suffix(command);
  // Two commands of one plug-in differing only in a hyphen and an underscore would end up with the
  // same identifier. None of the names above contains a hyphen.
  std::replace(suffix.begin(), suffix.end(), '_', '-');
  return suffix;
}

// Sets nothing but the identifier. The caller adds commands or scope values, and that choice
// decides whether the rule later acts on single commands or on the whole plug-in.
PermissionRule rule(std::string identifier) {
  PermissionRule rule;
  rule.identifier = std::move(identifier);
  return rule;
}

// For "core:resources" this yields the rules "allow-close" and "deny-close" and a default set with
// the one member "allow-close". For "core" it yields no rules and a set of nine members.
PluginPermissions plugin_permissions(const PluginTable& table) {
  PluginPermissions plugin;
  for (auto command : table.commands) {
    auto allow = rule("allow-" + rule_suffix(command));
    // The rule stores the command with its underscores, because resolution builds the invoked key
    // from this string. The hyphenated form serves only as identifier.
    allow.allowed_commands.emplace_back(command);
    auto deny = rule("deny-" + rule_suffix(command));
    deny.denied_commands.emplace_back(command);
    plugin.rules.emplace(allow.identifier, std::move(allow));
    // Deny rules are listed in none of the default sets. They take effect only when a grant names
    // them, and then outweigh an allow rule from any grant.
    plugin.rules.emplace(deny.identifier, std::move(deny));
  }
  PermissionGroup defaults;
  defaults.identifier = "default";
  for (auto command : table.default_commands) {
    // Goes through the same conversion as the rules above, so that the two spellings agree:
    // is_focused gives "allow-is-focused" in both places.
    defaults.members.push_back("allow-" + rule_suffix(command));
  }
  // Added without "allow-" or any conversion, since members such as "core:menu:default" are
  // complete already.
  defaults.members.insert(defaults.members.end(), table.default_extra_members.begin(),
                          table.default_extra_members.end());
  // Set even when it has no members. Resolution tries this field first for the identifier
  // "default", before it searches the rules and groups.
  plugin.default_set = std::move(defaults);
  return plugin;
}

// The rule has no commands, which is what makes its scope apply to the opener as a whole. Had it
// named open_url, the four URL patterns would be tied to that command through a scope id instead.
PermissionRule opener_default_urls() {
  auto urls = rule(std::string(kOpenerUrlsRule));
  // scope_allow is an optional and has to hold a list before the loop can append to it. Having a
  // value is also what marks the rule as carrying a scope during resolution.
  urls.scope_allow.emplace();
  for (auto url : kOpenerDefaultUrls)
    urls.scope_allow->push_back({{"url", url}});
  return urls;
}

}  // namespace

// Builds a new catalogue on every call and hands it to the caller. Resolution keeps only a
// reference to the catalogue it is given, so the caller must keep it alive until that is done.
PermissionCatalogue builtin_permissions() {
  PermissionCatalogue catalogue;
  for (const auto& table : kPlugins)
    catalogue.emplace(table.key, plugin_permissions(table));
  // Has to come after the loop, which creates the "opener" entry; at() throws if the key is
  // missing. The opener's default set already names this rule, so without it resolving
  // "opener:default" would fail with a not-found error.
  catalogue.at("opener").rules.emplace(kOpenerUrlsRule, opener_default_urls());
  return catalogue;
}

}  // namespace keel
