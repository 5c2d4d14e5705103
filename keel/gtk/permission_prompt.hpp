#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <optional>
#include <string>

#include "site_permissions/texts.hpp"

namespace keel::gtk {

// Asks the user a permission question in a native dialog over `parent`, titled `product`;
// `done` gets the answer later (true: allowed), or nothing when the dialog was closed unanswered.
void ask_permission(GtkWindow* parent, const std::string& product,
                    const site_permissions::Prompt& prompt,
                    std::function<void(std::optional<bool>)> done);

}  // namespace keel::gtk
