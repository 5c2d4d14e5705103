#pragma once

#include <memory>

#include "keel/plugin.hpp"

namespace keel {

// The opener plug-in with its default settings: opens addresses with the desktop's default
// handlers within its URL scope, reveals items in the file manager, and hands link clicks that
// ask for a new browsing context to the desktop.
std::unique_ptr<Plugin> make_opener_plugin();

}  // namespace keel
