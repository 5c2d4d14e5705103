#pragma once

#include <webkit2/webkit2.h>

#include "keel/config.hpp"

namespace keel::detail {

// The web context shared by the application's web views. Website data lives in folders named
// after the identifier under the user's XDG data and cache folders, with cookies kept on disk
// so that a signed-in user stays signed in across restarts. The web processes of every context
// made here run sandboxed.
WebKitWebContext* make_web_context(const Config& config);

// A context for one private web view, whose website data lives only in memory.
WebKitWebContext* make_ephemeral_web_context();

}  // namespace keel::detail
