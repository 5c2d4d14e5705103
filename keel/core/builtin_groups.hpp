#pragma once

#include <memory>
#include <span>
#include <vector>

#include "access/vocabulary.hpp"
#include "backend/shell_ops.hpp"
#include "groups/channel_table.hpp"
#include "groups/event_hub.hpp"
#include "groups/resource_table.hpp"
#include "keel/context.hpp"
#include "keel/plugin.hpp"
#include "places/environment.hpp"

namespace keel::groups {

// What the built-in groups work on; all of it outlives them.
struct GroupServices {
  const Context& context;
  ShellOps& shell;
  const places::Environment& environment;
  EventHub& events;
  ResourceTable& resources;
  ChannelTable& channels;
};

// The shell's built-in command groups in registration order: paths, events, windows, web
// views, the application, resources, images, menus, then the channel group; the tray group
// last.
std::vector<std::unique_ptr<Plugin>> make_builtin_groups(const GroupServices& services);

// The vocabularies of those groups, all but the channel group's (which every page may call):
// paths, events, windows, web views, the application, images, resources, menus, the tray.
std::span<const access::Vocabulary* const> builtin_vocabularies();

}  // namespace keel::groups
