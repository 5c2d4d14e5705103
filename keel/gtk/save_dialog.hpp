#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <optional>
#include <string>

namespace keel::gtk {

// Asks where to save a download with the desktop's native save dialog, offering `name` in
// `folder` (the chooser's own choice when nothing); `done` gets the chosen path later, or
// nothing when the user closes the dialog without choosing.
void ask_save_path(GtkWindow* parent, const std::string& name,
                   const std::optional<std::string>& folder,
                   std::function<void(std::optional<std::string>)> done);

}  // namespace keel::gtk
