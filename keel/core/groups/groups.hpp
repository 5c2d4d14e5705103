#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "access/vocabulary.hpp"
#include "backend/shell_ops.hpp"
#include "groups/channel_table.hpp"
#include "groups/command_group.hpp"
#include "groups/event_hub.hpp"
#include "groups/resource_table.hpp"
#include "keel/context.hpp"
#include "keel/grant_checker.hpp"
#include "places/environment.hpp"
#include "places/paths.hpp"

namespace keel::groups {

// The channel group and its one command, which the grant check lets through for every page.
inline constexpr std::string_view kChannelGroup =
    kChannelFetchCommand.substr(7, kChannelFetchCommand.find('|') - 7);
inline constexpr std::string_view kChannelFetch =
    kChannelFetchCommand.substr(kChannelFetchCommand.find('|') + 1);
static_assert(kChannelFetchCommand.starts_with("plugin:"));

std::unique_ptr<Plugin> make_event_group(EventHub& events);
std::unique_ptr<Plugin> make_window_group(ShellOps& shell);
std::unique_ptr<Plugin> make_webview_group(ShellOps& shell);
std::unique_ptr<Plugin> make_app_group(const Context& context,
                                       const places::Environment& environment, EventHub& events);
std::unique_ptr<Plugin> make_resources_group(ResourceTable& resources);
std::unique_ptr<Plugin> make_channel_group(ChannelTable& channels);
// The program's folders and lexical path operations, by the conventions and in the path syntax
// of the platform whose paths `style` writes.
std::unique_ptr<Plugin> make_path_group(
    const places::Environment& environment, std::string identifier,
    places::paths::PathStyle style = places::paths::kNativePathStyle);

// Each group's vocabulary, defined beside its handlers.
extern const access::Vocabulary kEventVocabulary;
extern const access::Vocabulary kWindowVocabulary;
extern const access::Vocabulary kWebviewVocabulary;
extern const access::Vocabulary kAppVocabulary;
extern const access::Vocabulary kResourcesVocabulary;
extern const access::Vocabulary kPathVocabulary;

// The event group's listen and unlisten, which the app group shares for its own listeners;
// `target` nothing makes an application listener.
nlohmann::json listen_command(EventHub& events, const Call& call,
                              std::optional<std::string> target);
nlohmann::json unlisten_command(EventHub& events, const Call& call);

}  // namespace keel::groups
