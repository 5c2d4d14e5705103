#pragma once

#include <webkit2/webkit2.h>

#include "app.hpp"

namespace keel::gtk {

// Asks where to save each download of `context`'s web views and tells the user how it ended;
// no download is saved without that question. `app` must outlive the context.
void ask_where_to_save_downloads(WebKitWebContext* context, App& app);

}  // namespace keel::gtk
