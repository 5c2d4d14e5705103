#pragma once

#include <memory>

#include "access/vocabulary.hpp"
#include "backend/shell_ops.hpp"
#include "groups/event_hub.hpp"
#include "groups/resource_table.hpp"
#include "keel/plugin.hpp"

namespace keel::tray {

// The tray group: icons in the desktop's notification area, with their menus.
std::unique_ptr<Plugin> make_tray_group(groups::ResourceTable& resources, ShellOps& shell,
                                        groups::EventHub& events);
extern const access::Vocabulary kTrayVocabulary;

}  // namespace keel::tray
