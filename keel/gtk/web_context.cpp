#include "web_context.hpp"

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "cookie_database.hpp"
#include "window/languages.hpp"

namespace keel::gtk {
namespace {

// The web processes run remote content. Each is confined by bubblewrap: mount, PID and network
// namespaces of its own, a system-call filter, D-Bus only through a filtering proxy. The engine
// lends it read-only the system's libraries and data, fonts and the web-extension folder (so
// the command bridge loads wherever the executable is), and read-write a private /tmp, the
// user's cache folder and the display's socket.
void sandbox(WebKitWebContext* context) {
  webkit_web_context_set_sandbox_enabled(context, TRUE);
}

// The user's languages from the desktop's locale, LANGUAGE's list first.
std::vector<std::string> desktop_languages() {
  std::vector<std::string_view> locale_names;
  for (const char* const* name = g_get_language_names(); *name; ++name) {
    locale_names.emplace_back(*name);
  }
  return window::preferred_languages(locale_names);
}

// Null-terminated, as the engine takes lists of names.
std::vector<const char*> name_list(const std::vector<std::string>& names) {
  std::vector<const char*> list;
  for (const auto& name : names)
    list.push_back(name.c_str());
  list.push_back(nullptr);
  return list;
}

// navigator.language, Accept-Language and the locale of Intl. Given before any web process
// starts, which takes the list with it.
void give_languages(WebKitWebContext* context) {
  webkit_web_context_set_preferred_languages(context, name_list(desktop_languages()).data());
}

void check_spelling(WebKitWebContext* context) {
  // Languages without a dictionary on this desktop are passed over by the engine.
  webkit_web_context_set_spell_checking_languages(
      context, name_list(window::spell_languages(desktop_languages())).data());
  webkit_web_context_set_spell_checking_enabled(context, TRUE);
}

constexpr char kSpellingKey[] = "keel-spelling-checked";

void check_spelling_when_finished(WebKitWebView* view, WebKitLoadEvent event, gpointer) {
  if (event != WEBKIT_LOAD_FINISHED) return;
  g_signal_handlers_disconnect_by_func(
      view, reinterpret_cast<gpointer>(&check_spelling_when_finished), nullptr);
  GObject* context = G_OBJECT(webkit_web_view_get_context(view));
  if (g_object_get_data(context, kSpellingKey)) return;
  g_object_set_data(context, kSpellingKey, GINT_TO_POINTER(1));
  check_spelling(WEBKIT_WEB_CONTEXT(context));
}

WebKitWebContext* prepared(WebKitWebContext* context) {
  sandbox(context);
  give_languages(context);
  return context;
}

}  // namespace

WebKitWebContext* make_web_context(const engine::EngineFolders& folders) {
  WebKitWebsiteDataManager* data =
      webkit_website_data_manager_new("base-data-directory", folders.data.c_str(),
                                      "base-cache-directory", folders.cache.c_str(), nullptr);
  WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(data);
  // Without this, cookies live only in memory. Given once the context exists, still before any
  // web view or request: given to the manager before, it makes the context's creation wait for
  // the cookie store, about twice as long, while the window is not yet shown.
  std::string cookies = folders.data + "/cookies.sqlite";
  set_aside_damaged_cookies(cookies);
  webkit_cookie_manager_set_persistent_storage(webkit_website_data_manager_get_cookie_manager(data),
                                               cookies.c_str(),
                                               WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
  g_object_unref(data);
  return prepared(context);
}

std::optional<Error> sandbox_cannot_start() {
  const char* home = g_getenv("HOME");
  if (!home || !*home) return std::nullopt;
  std::error_code failure;
  auto found = std::filesystem::status(home, failure);
  // A missing home is no obstacle: the sandbox passes over what is not there.
  if (failure == std::errc::not_a_directory ||
      (std::filesystem::exists(found) && !std::filesystem::is_directory(found))) {
    return Error{std::string("HOME is not a folder: ") + home};
  }
  return std::nullopt;
}

WebKitWebContext* make_ephemeral_web_context() {
  return prepared(webkit_web_context_new_ephemeral());
}

void check_spelling_once_loaded(WebKitWebView* view) {
  if (g_object_get_data(G_OBJECT(webkit_web_view_get_context(view)), kSpellingKey)) return;
  g_signal_connect(view, "load-changed", G_CALLBACK(check_spelling_when_finished), nullptr);
}

}  // namespace keel::gtk
