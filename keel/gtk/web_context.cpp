#include "web_context.hpp"

#include <string>

namespace keel::gtk {
namespace {

// The web processes run remote content. Each is confined by bubblewrap: mount, PID and network
// namespaces of its own, a system-call filter, D-Bus only through a filtering proxy. The engine
// lends it read-only the system's libraries and data, fonts and the web-extension folder (so
// the command bridge loads wherever the executable is), and read-write a private /tmp, the
// user's cache folder and the display's socket.
WebKitWebContext* sandboxed(WebKitWebContext* context) {
  webkit_web_context_set_sandbox_enabled(context, TRUE);
  return context;
}

}  // namespace

WebKitWebContext* make_web_context(const groups::EngineFolders& folders) {
  WebKitWebsiteDataManager* data =
      webkit_website_data_manager_new("base-data-directory", folders.data.c_str(),
                                      "base-cache-directory", folders.cache.c_str(), nullptr);
  // Without this, cookies live only in memory.
  std::string cookies = folders.data + "/cookies.sqlite";
  webkit_cookie_manager_set_persistent_storage(webkit_website_data_manager_get_cookie_manager(data),
                                               cookies.c_str(),
                                               WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
  WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(data);
  g_object_unref(data);
  return sandboxed(context);
}

WebKitWebContext* make_ephemeral_web_context() {
  return sandboxed(webkit_web_context_new_ephemeral());
}

}  // namespace keel::gtk
