#pragma once

#include <webkit2/webkit2.h>

#include "keel/config.hpp"
#include "keel/context.hpp"

namespace keel::gtk {

// Serves the context's asset store on the app-local scheme of `web_context`, which WebKit then
// treats as secure (no mixed-content block in https pages) and open to CORS requests. The
// context must outlive the web context.
void register_app_scheme(WebKitWebContext* web_context, const Context& context);

// Records the origin of the address that `view` is created with: app-local responses to the view
// allow that origin to read them (Access-Control-Allow-Origin).
void set_creation_origin(WebKitWebView* view, const WindowUrl& url);

}  // namespace keel::gtk
