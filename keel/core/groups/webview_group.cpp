#include <algorithm>

#include "groups/groups.hpp"
#include "groups/shell_json.hpp"

namespace keel::groups {
namespace {

using nlohmann::json;

WebviewState find_webview(const ShellOps& shell, const Call& call) {
  auto label = call.webview_label_argument();
  auto all = shell.webviews();
  auto found = std::ranges::find(all, label, &WebviewState::label);
  if (found == all.end()) throw CommandError("no web view is labelled \"" + label + "\"");
  return *found;
}

}  // namespace

std::unique_ptr<Plugin> make_webview_group(ShellOps& shell) {
  CommandGroup::Commands commands{
      {"get_all_webviews",
       [&shell](const Call&) {
         json all = json::array();
         for (const auto& webview : shell.webviews()) {
           all.push_back({{"label", webview.label}, {"windowLabel", webview.window_label}});
         }
         return all;
       }},
      {"webview_position",
       [&shell](const Call& call) { return json(find_webview(shell, call).position); }},
      {"webview_size", [&shell](const Call& call) { return json(find_webview(shell, call).size); }},
      {"internal_toggle_devtools",
       [&shell](const Call& call) {
         if (auto error = shell.toggle_devtools(call.webview_label_argument())) {
           throw CommandError(error->description);
         }
         return json();
       }},
  };
  return std::make_unique<CommandGroup>("webview", std::move(commands));
}

}  // namespace keel::groups
