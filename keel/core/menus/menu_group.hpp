#pragma once

#include <memory>

#include "access/vocabulary.hpp"
#include "backend/shell_ops.hpp"
#include "groups/event_hub.hpp"
#include "groups/resource_table.hpp"
#include "keel/plugin.hpp"

namespace keel::menus {

// The menu group: menus, their items, window menu bars and pop-up menus.
std::unique_ptr<Plugin> make_menu_group(groups::ResourceTable& resources, ShellOps& shell,
                                        groups::EventHub& events);
extern const access::Vocabulary kMenuVocabulary;

}  // namespace keel::menus
