/*
 * Builds the command group through which pages ask about the application and listen to events.
 * Each handler is a lambda in a map keyed by command name; CommandGroup finds it there, runs it
 * and sends its JSON back. The handlers keep references to the context, the environment and the
 * event hub, so these must outlive the returned group.
 */
#include <array>

#include "groups/groups.hpp"
#include "groups/shell_version.hpp"
#include "places/bundle_type.hpp"

namespace keel::groups {

// The commands pages may ask of this group, and its default set.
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
// These are the same eight commands that have handlers below; the other seven of the vocabulary,
// such as "app_hide", get CommandGroup's unsupported answer. The array's size is written out, and
// a count left too high after a removal would leave empty names at its end.
constexpr std::array<std::string_view, 8> kAppDefaults = {
    "version",         "name",
    "shell_version",   "identifier",
    "bundle_type",     "register_listener",
    "remove_listener", "supports_multiple_windows"};
// CommandGroup keeps what follows the colon, so this group is "app" and its errors begin like
// "plugin:app|version".
constexpr access::Vocabulary kAppVocabulary{"core:app", kAppCommands, kAppDefaults};

std::unique_ptr<Plugin> make_app_group(const Context& context,
                                       const places::Environment& environment, EventHub& events) {
  using nlohmann::json;
  CommandGroup::Commands commands{
      {"version", [&context](const Call&) { return json(context.package.version.to_string()); }},
      {"name", [&context](const Call&) { return json(context.package.name); }},
      {"shell_version", [](const Call&) { return json(kShellVersion); }},
      {"identifier", [&context](const Call&) { return json(context.config.identifier); }},
      {"bundle_type",
       [&context, &environment](const Call&) {
         auto type = places::bundle_type(environment, context.config.identifier,
                                         context.config.bundle.packaged_executables);
         // With no type found, the page gets JSON null, not an error.
         return type ? json(*type) : json();
       }},
      // The shell sends the application no events of its own on this platform yet; these
      // listeners hear the events that pages emit to all.
      {"register_listener",
       [&events](const Call& call) { return listen_command(events, call, std::nullopt); }},
      {"remove_listener", [&events](const Call& call) { return unlisten_command(events, call); }},
      {"supports_multiple_windows", [](const Call&) { return json(true); }},
  };
  return std::make_unique<CommandGroup>(kAppVocabulary, std::move(commands));
}

}  // namespace keel::groups
