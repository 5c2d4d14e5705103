// The web content process's half of the command bridge.
//
// Why this transport: a web-process extension injects a native function into each frame's own
// script context, so it knows exactly which frame called (the frame object itself, its URI and
// its document's origin), which none of the engine's channels tells. The calls then travel on a
// socket of the page's own that the UI process hands over, through the engine, when the page is
// made: the engine's messages pass through a message thread at each end, and most of a round
// trip was those threads waking each other (bench/bridge/bridge_bench.cpp has the figures).
//
// The UI process hands us, through the initialisation data, the run key, the bridge script and
// the plug-ins' page scripts; everything that decides anything happens over there, except what
// only this process can see: which document a frame shows now.
//
// This file installs the bridge in each new window object; page_channel carries the calls,
// calls settles them, frames keeps the frames that have had a bridge and runs listeners'
// callbacks in them.

#include <webkit2/webkit-web-extension.h>

#include <memory>
#include <string>

#include "bridge/page_scripts.hpp"
#include "bridge_protocol.hpp"
#include "calls.hpp"
#include "extension.hpp"
#include "frames.hpp"
#include "page_channel.hpp"
#include "system/warn.hpp"

namespace keel::gtk::web_extension {

Extension& extension() {
  // Never destroyed: the engine may call us until the process ends.
  static auto* the = new Extension;
  return *the;
}

namespace {

namespace protocol = keel::gtk::protocol;

// Whether the window already has its bridge. The engine reports a window as cleared also when
// a navigation keeps it: a popup's or iframe's first document, about:blank, hands its window on
// to a page of the same origin that replaces it, as HTML has it, and the popup's opener has
// made that window exist by then. The bridge installed in it serves the new page as it is: its
// frame and origin are the same. Another bridge would not replace it (the installer's properties
// are read-only) but fail, after the plug-ins' page scripts had run a second time in the window.
bool has_bridge(JSCContext* context) {
  JSCValue* window = jsc_context_get_global_object(context);
  // The name the installer defines (bridge_script.hpp). Nothing of a page can have run in a new
  // window before this signal, so the name cannot be a page's own.
  bool has = jsc_value_object_has_property(window, keel::bridge::kBridgeGlobal);
  g_object_unref(window);
  return has;
}

void on_window_object_cleared(WebKitScriptWorld* world, WebKitWebPage* page, WebKitFrame* frame,
                              gpointer) {
  bool first_document = is_new_frame(page, frame);
  JSCContext* context = webkit_frame_get_js_context_for_script_world(frame, world);
  if (has_bridge(context)) {
    g_object_unref(context);
    return;
  }
  if (!first_document && !webkit_frame_is_main_frame(frame)) {
    tell_document_left(webkit_web_page_get_id(page), webkit_frame_get_id(frame));
  }
  auto* shared = new std::shared_ptr<Document>(std::make_shared<Document>(page, frame));
  Document* document = shared->get();
  JSCValue* transport = jsc_value_new_function(
      context, "__keel_post__", G_CALLBACK(post), shared,
      [](gpointer shared) { delete static_cast<std::shared_ptr<Document>*>(shared); }, G_TYPE_NONE,
      4, G_TYPE_STRING, JSC_TYPE_VALUE, G_TYPE_STRING, G_TYPE_DOUBLE);
  JSCValue* installer = jsc_context_evaluate_with_source_uri(
      context, extension().bridge_script.c_str(), -1, "keel://bridge/bridge.js", 1);
  if (installer && jsc_value_is_function(installer)) {
    JSCValue* settle = jsc_value_function_call(installer, JSC_TYPE_VALUE, transport, G_TYPE_STRING,
                                               extension().key.c_str(), G_TYPE_NONE);
    if (settle && jsc_value_is_function(settle)) document->settle = jsc_weak_value_new(settle);
    g_clear_object(&settle);
  }
  warn_of_exception(context, "installing the command bridge");
  // Evaluated one by one as well, so that one that does not even compile stops no other.
  for (const auto& script : extension().page_scripts) {
    JSCValue* done = jsc_context_evaluate_with_source_uri(
        context, keel::bridge::isolated_page_script(script).c_str(), -1, "keel://bridge/plugin.js",
        1);
    g_clear_object(&done);
    warn_of_exception(context, "a plug-in's page script");
  }
  g_clear_object(&installer);
  g_object_unref(transport);
  g_object_unref(context);
}

}  // namespace
}  // namespace keel::gtk::web_extension

extern "C" G_MODULE_EXPORT void webkit_web_extension_initialize_with_user_data(
    WebKitWebExtension* web_extension, const GVariant* data) {
  using namespace keel::gtk::web_extension;
  auto* variant = const_cast<GVariant*>(data);
  if (!variant || !g_variant_is_of_type(variant, G_VARIANT_TYPE(protocol::kSetupType))) {
    keel::warn("the command bridge extension was loaded without its setup");
    return;
  }
  Extension& setup = extension();
  const char* key = nullptr;
  const char* bridge = nullptr;
  GVariantIter* scripts = nullptr;
  g_variant_get(variant, protocol::kSetupRead, &key, &bridge, &scripts);
  setup.key = key;
  setup.bridge_script = bridge;
  const char* script = nullptr;
  while (g_variant_iter_loop(scripts, "&s", &script))
    setup.page_scripts.emplace_back(script);
  g_variant_iter_free(scripts);
  setup.origin_world = webkit_script_world_new_with_name("keel-origin");
  g_signal_connect(webkit_script_world_get_default(), "window-object-cleared",
                   G_CALLBACK(on_window_object_cleared), nullptr);
  g_signal_connect(
      web_extension, "page-created", G_CALLBACK(+[](WebKitWebExtension*, WebKitWebPage* page) {
        g_signal_connect(page, "user-message-received", G_CALLBACK(on_page_message), nullptr);
        open_channel(page);
      }),
      nullptr);
}
