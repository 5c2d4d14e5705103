#include "calls.hpp"

#include <cstring>

#include "bridge_protocol.hpp"
#include "frames.hpp"
#include "page_channel.hpp"
#include "system/warn.hpp"

namespace keel::gtk::web_extension {

namespace protocol = keel::gtk::protocol;

namespace {

constexpr const char* kNoLongerShown = "the calling document is no longer shown in its frame";

// Whether `context` is still the page world of the document the frame shows now. A page may
// keep a reference to an iframe's transport function and call it after the iframe has moved
// on to another document, even of another origin; the function belongs to the old document.
bool is_current(WebKitFrame* frame, JSCContext* context) {
  if (!frame) return false;
  JSCContext* shown =
      webkit_frame_get_js_context_for_script_world(frame, webkit_script_world_get_default());
  bool current = shown == context;
  g_clear_object(&shown);
  return current;
}

void settle(Call* call, bool ok, const char* text) {
  if (!call->settle) return;
  // Made from bytes, ASCII text becomes a Latin-1 string at once; made from a C string, it was
  // first converted whole to UTF-16. An answer's JSON is ASCII (answer_body.hpp).
  GBytes* bytes = g_bytes_new_static(text, std::strlen(text));
  JSCValue* value = jsc_value_new_string_from_bytes(call->context, bytes);
  g_bytes_unref(bytes);
  JSCValue* done = jsc_value_function_call(call->settle, G_TYPE_DOUBLE, call->id, G_TYPE_BOOLEAN,
                                           ok, JSC_TYPE_VALUE, value, G_TYPE_NONE);
  g_object_unref(value);
  g_clear_object(&done);
  warn_of_exception(call->context, "settling a call");
}

gboolean refuse_later(gpointer data) {
  auto* call = static_cast<Call*>(data);
  settle(call, false, call->refusal.c_str());
  delete call;
  return G_SOURCE_REMOVE;
}

// Settled from the loop: a promise rejected while its document is being replaced would reach
// the page as undefined.
void refuse(Call* call, const char* refusal) {
  call->refusal = refusal;
  g_idle_add(refuse_later, call);
}

void on_reply(GObject* source, GAsyncResult* result, gpointer data) {
  auto* call = static_cast<Call*>(data);
  GError* error = nullptr;
  WebKitUserMessage* reply =
      webkit_web_page_send_message_to_view_finish(WEBKIT_WEB_PAGE(source), result, &error);
  bool replied = reply && g_strcmp0(webkit_user_message_get_name(reply), protocol::kReply) == 0;
  if (error) {
    answer(call, Outcome::lost);
  } else if (replied) {
    answer(call, Outcome::answered, webkit_user_message_get_parameters(reply));
  } else {
    answer(call, Outcome::discarded);
  }
  g_clear_object(&reply);
  g_clear_error(&error);
}

// A string, or the bytes of a typed array or ArrayBuffer, borrowed. Anything else can only come
// from a caller that bypassed the bridge, which the UI process discards for want of the key; it is
// sent as JSON null.
GVariant* body_variant(JSCValue* body) {
  if (jsc_value_is_string(body)) return g_variant_new_take_string(jsc_value_to_string(body));
  gsize size = 0;
  const void* data = nullptr;
  if (jsc_value_is_typed_array(body)) {
    data = jsc_value_typed_array_get_data(body, nullptr);
    size = jsc_value_typed_array_get_size(body);
  } else if (jsc_value_is_array_buffer(body)) {
    data = jsc_value_array_buffer_get_data(body, &size);
  } else {
    return g_variant_new_string("null");
  }
  // Borrowed, not copied: PageChannel::send copies what it does not frame at once.
  g_object_ref(body);
  return g_variant_new_from_data(G_VARIANT_TYPE_BYTESTRING, size ? data : "", size, TRUE,
                                 g_object_unref, body);
}

}  // namespace

void answer(Call* call, Outcome outcome, GVariant* reply) {
  auto* frame = static_cast<WebKitFrame*>(g_weak_ref_get(&call->document->frame));
  bool current = is_current(frame, call->context);
  g_clear_object(&frame);
  if (!current) {
    // The document went while the call was on its way: its answer is the one every later call
    // of that document gets.
    refuse(call, kNoLongerShown);
    return;
  }
  switch (outcome) {
    case Outcome::lost:
      refuse(call, "the command bridge is not available");
      return;
    case Outcome::answered:
      if (reply) {
        gboolean ok = FALSE;
        const char* text = nullptr;
        g_variant_get(reply, protocol::kReplyRead, &ok, &text);
        settle(call, ok, text);
      }
      break;
    case Outcome::discarded:
      break;
  }
  delete call;
}

void send_as_message(WebKitWebPage* page, Call* call, GVariant* invoke) {
  if (!call) {
    webkit_web_page_send_message_to_view(
        page, webkit_user_message_new(protocol::kDocumentLeft, invoke), nullptr, nullptr, nullptr);
    return;
  }
  webkit_web_page_send_message_to_view(page, webkit_user_message_new(protocol::kInvoke, invoke),
                                       nullptr, on_reply, call);
}

void warn_of_exception(JSCContext* context, const char* what) {
  if (JSCException* exception = jsc_context_get_exception(context)) {
    char* report = jsc_exception_report(exception);
    keel::warn(std::string(what) + " failed: " + report);
    g_free(report);
    jsc_context_clear_exception(context);
  }
}

// The engine converts the command, key and id itself: every value that is not a string or
// number costs an object of its own on each call. A missing or null string comes as null.
void post(const char* command, JSCValue* body, const char* key, double id,
          std::shared_ptr<Document>* shared) {
  Document* document = shared->get();
  JSCContext* context = jsc_context_get_current();
  auto* call = new Call(*shared);
  call->context = JSC_CONTEXT(g_object_ref(context));
  call->settle = document->settle ? jsc_weak_value_get_value(document->settle) : nullptr;
  call->id = id;
  auto* frame = static_cast<WebKitFrame*>(g_weak_ref_get(&document->frame));
  auto* page = static_cast<WebKitWebPage*>(g_weak_ref_get(&document->page));

  if (!page || !is_current(frame, context)) {
    refuse(call, kNoLongerShown);
  } else {
    if (document->origin.empty()) document->origin = read_origin(frame);
    const char* uri = webkit_frame_get_uri(frame);
    send_call(page, call,
              g_variant_new(protocol::kInvokeType, command ? command : "", key ? key : "",
                            body_variant(body), uri ? uri : "", document->origin.c_str(),
                            guint64{webkit_frame_get_id(frame)}));
  }
  g_clear_object(&frame);
  g_clear_object(&page);
}

}  // namespace keel::gtk::web_extension
