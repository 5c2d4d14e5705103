#include "frames.hpp"

#include "bridge/caller_origin.hpp"
#include "bridge_protocol.hpp"
#include "extension.hpp"
#include "page_channel.hpp"

namespace keel::gtk::web_extension {

namespace protocol = keel::gtk::protocol;

namespace {

// Runs a listener's callback in the frame that registered it, and only when that frame still
// shows a document of the listener's origin: a callback of the same number in another frame,
// or in the next document of the same frame, belongs to someone else. An opaque origin is the
// same as no other.
bool run_callback(WebKitWebPage* page, guint64 frame_id, const char* origin, const char* script) {
  auto& frames = extension().known_frames;
  auto found = frames.find(frame_id);
  if (found == frames.end() || found->second.page != webkit_web_page_get_id(page)) return false;
  WebKitFrame* frame = found->second.frame;
  std::string shown = read_origin(frame);
  if (!keel::bridge::same_caller_origin(shown, origin)) return false;
  JSCContext* context =
      webkit_frame_get_js_context_for_script_world(frame, webkit_script_world_get_default());
  JSCValue* done = jsc_context_evaluate(context, script, -1);
  g_clear_object(&done);
  // What the page's own callback throws is the page's business.
  jsc_context_clear_exception(context);
  g_object_unref(context);
  return true;
}

}  // namespace

bool is_new_frame(WebKitWebPage* page, WebKitFrame* frame) {
  guint64 id = webkit_frame_get_id(frame);
  auto& frames = extension().known_frames;
  if (frames.contains(id)) return false;
  frames.emplace(
      id, KnownFrame{frame, webkit_web_page_get_id(page), bool(webkit_frame_is_main_frame(frame))});
  g_object_weak_ref(
      G_OBJECT(frame),
      [](gpointer id, GObject*) {
        auto gone = extension().known_frames.extract(GPOINTER_TO_SIZE(id));
        // A page's own documents are followed by the UI process.
        if (!gone.empty() && !gone.mapped().main)
          tell_document_left(gone.mapped().page, gone.key());
      },
      GSIZE_TO_POINTER(id));
  return true;
}

std::string read_origin(WebKitFrame* frame) {
  JSCContext* isolated =
      webkit_frame_get_js_context_for_script_world(frame, extension().origin_world);
  JSCValue* origin = jsc_context_evaluate(isolated, "self.origin", -1);
  // Anything unexpected counts as an opaque origin, which is never local.
  std::string text(keel::bridge::kOpaqueOrigin);
  if (origin && jsc_value_is_string(origin)) {
    char* value = jsc_value_to_string(origin);
    text = value;
    g_free(value);
  }
  jsc_context_clear_exception(isolated);
  g_clear_object(&origin);
  g_object_unref(isolated);
  return text;
}

gboolean on_page_message(WebKitWebPage* page, WebKitUserMessage* message, gpointer) {
  if (g_strcmp0(webkit_user_message_get_name(message), protocol::kRunCallback) != 0) return FALSE;
  GVariant* params = webkit_user_message_get_parameters(message);
  bool ran = false;
  if (params && g_variant_is_of_type(params, G_VARIANT_TYPE(protocol::kRunCallbackType))) {
    guint64 frame = 0;
    const char* origin = nullptr;
    const char* script = nullptr;
    g_variant_get(params, protocol::kRunCallbackRead, &frame, &origin, &script);
    ran = run_callback(page, frame, origin, script);
  }
  webkit_user_message_send_reply(
      message, webkit_user_message_new(protocol::kCallbackRun,
                                       g_variant_new(protocol::kCallbackRunType, gboolean{ran})));
  return TRUE;
}

}  // namespace keel::gtk::web_extension
