/*
 * Answers page queries about web views and toggles their developer tools. Queries read a list
 * freshly obtained from the shell on each call, so they show its present state and nothing is
 * cached here. Position and size become JSON through the conversions in shell_json.hpp. The
 * handlers keep a reference to the shell, which must outlive the plugin.
 */
#include <algorithm>
#include <array>

#include "backend/webview_errors.hpp"
#include "groups/groups.hpp"
#include "groups/shell_json.hpp"

namespace keel::groups {

// The commands pages may ask of this group, and its default set.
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
// These four are exactly the commands that have a handler in make_webview_group; keep the two in
// step.
constexpr std::array<std::string_view, 4> kWebviewDefaults = {
    "get_all_webviews", "webview_position", "webview_size", "internal_toggle_devtools"};
constexpr access::Vocabulary kWebviewVocabulary{"core:webview", kWebviewCommands, kWebviewDefaults};
namespace {

using nlohmann::json;

// Looks the label up in the whole list and throws CommandError when it is absent, so the handlers
// can read a field of the result without checking it.
WebviewState find_webview(const ShellOps& shell, const Call& call) {
  auto label = call.webview_label_argument();
  auto all = shell.webviews();
  auto found = std::ranges::find(all, label, &WebviewState::label);
  if (found == all.end()) throw CommandError(no_such_webview(label).description);
  // Returned as a copy, because the list it was found in ends with this function.
  return *found;
}

}  // namespace

std::unique_ptr<Plugin> make_webview_group(ShellOps& shell) {
  CommandGroup::Commands commands{
      {"get_all_webviews",
       [&shell](const Call&) {
         // Starts as an explicit array so that a shell without web views yields [] and not null.
         json all = json::array();
         for (const auto& webview : shell.webviews()) {
           // The inner pairs, each led by a string, make the JSON library build an object with two
           // keys instead of a nested array.
           all.push_back({{"label", webview.label}, {"windowLabel", webview.window_label}});
         }
         return all;
       }},
      {"webview_position",
       [&shell](const Call& call) { return json(find_webview(shell, call).position); }},
      {"webview_size", [&shell](const Call& call) { return json(find_webview(shell, call).size); }},
      {"internal_toggle_devtools",
       [&shell](const Call& call) {
         // The shell returns an error only on failure, so an empty result is the success case and
         // falls through to the null answer.
         if (auto error = shell.toggle_devtools(call.webview_label_argument())) {
           throw CommandError(error->description);
         }
         return json();
       }},
  };
  return std::make_unique<CommandGroup>(kWebviewVocabulary, std::move(commands));
}

}  // namespace keel::groups
