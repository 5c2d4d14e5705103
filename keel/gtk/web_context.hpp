#pragma once

#include <webkit2/webkit2.h>

#include <optional>

#include "engine/engine_folders.hpp"
#include "keel/error.hpp"

namespace keel::gtk {

// The web context shared by the application's web views. Website data lives in `folders`, with
// cookies kept on disk so that a signed-in user stays signed in across restarts. The web
// processes of every context made here run sandboxed, and their pages are given the desktop's
// languages (see window::preferred_languages).
WebKitWebContext* make_web_context(const engine::EngineFolders& folders);

// Why the sandbox of the web processes cannot start here, if it cannot: it lends them files below
// the home folder, and gives up on a HOME that names a file or a path through one.
std::optional<Error> sandbox_cannot_start();

// A context for one private web view, whose website data lives only in memory.
WebKitWebContext* make_ephemeral_web_context();

// Checks spelling in the desktop's languages in `view`'s context from when a page of `view` has
// finished loading: loading the dictionaries holds the UI thread for tens of milliseconds, which
// would otherwise come while the first page loads.
void check_spelling_once_loaded(WebKitWebView* view);

}  // namespace keel::gtk
