#pragma once

// The program's shell with one window that shows an app-local bench page, where `greet` passes
// the key, origin and grant checks and runs: shared by the bridge benches.

#include <webkit2/webkit2.h>

#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "config/application_context.hpp"
#include "keel/builder.hpp"
#include "keel/fatal.hpp"
#include "keel/opener.hpp"
#include "testing_hooks.hpp"

namespace bench {

// `on_view` is given the web view as it is made, `on_loaded` once the bench page has loaded.
// Never returns: the bench ends the process itself.
[[noreturn]] inline void run_on_app_page(void (*on_view)(WebKitWebView*),
                                         void (*on_loaded)(WebKitWebView*),
                                         keel::CommandHandler handler) {
  static void (*view_made)(WebKitWebView*) = on_view;
  static void (*loaded)(WebKitWebView*) = on_loaded;
  static bool page_shown = false;
  keel::Context context = corvane::build_application_context(keel::AssetStore{});
  keel::WindowConfig window = context.config.app.windows.front();
  window.url = *keel::Url::parse("about:blank");
  context.config.app.windows = {window};

  keel::gtk::testing::set_webview_hook([](WebKitWebView* view, const std::string&) {
    view_made(view);
    // The window opens on a blank page; the bench page then takes the app-local address.
    g_signal_connect(view, "load-changed", G_CALLBACK(+[](WebKitWebView* v, WebKitLoadEvent event) {
                       if (event != WEBKIT_LOAD_FINISHED) return;
                       if (!page_shown) {
                         page_shown = true;
                         webkit_web_view_load_html(v, "<!doctype html><title>bench</title>",
                                                   "keel://localhost/bench.html");
                       } else {
                         loaded(v);
                       }
                     }),
                     nullptr);
  });
  keel::Builder builder;
  builder.plugin(keel::make_opener_plugin());
  builder.invoke_handler(std::move(handler));
  keel::Error error = std::move(builder).run(std::move(context));
  keel::fatal("running the bench failed: " + error.description);
}

// What the bench page's function answered, as JSON; `what` names it when it failed instead.
inline nlohmann::json page_answer(GObject* view, GAsyncResult* result, const std::string& what) {
  GError* error = nullptr;
  JSCValue* value =
      webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, &error);
  if (!value) keel::fatal(what + " failed: " + error->message);
  char* json = jsc_value_to_json(value, 0);
  auto answer = nlohmann::json::parse(json);
  g_free(json);
  g_object_unref(value);
  return answer;
}

}  // namespace bench
