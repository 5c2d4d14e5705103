#pragma once

#include <webkit2/webkit2.h>

#include "keel/config.hpp"

namespace keel::gtk {

// The web context shared by the application's web views. Website data lives in folders named
// after the identifier under the user's XDG data and cache folders, with cookies kept on disk
// so that a signed-in user stays signed in across restarts.
WebKitWebContext* make_web_context(const Config& config);

}  // namespace keel::gtk
