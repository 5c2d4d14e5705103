#pragma once

#include <memory>
#include <vector>

#include "keel/plugin.hpp"

namespace keel::detail {

// The shell's built-in command groups in registration order: paths, events, windows, web
// views, the application, resources, images, menus, then the channel group.
std::vector<std::unique_ptr<Plugin>> make_builtin_groups();

}  // namespace keel::detail
