// The web content process's half of the command bridge.
//
// Why this transport: a web-process extension injects a native function into each frame's own
// script context, so it knows exactly which frame called (the frame object itself, its URI and
// its document's origin), which none of the engine's channels tells. The calls then travel on a
// socket of the page's own that the UI process hands over, through the engine, when the page is
// made: the engine's messages pass through a message thread at each end, and most of a round
// trip was those threads waking each other. On WebKitGTK 2.50 a round trip over the socket takes
// about 0.5 x a script message with reply; as user messages it took 1.05-1.1 x.
//
// The UI process hands us, through the initialisation data, the run key, the bridge script and
// the plug-ins' page scripts; everything that decides anything happens over there, except what
// only this process can see: which document a frame shows now.

#include <fcntl.h>
#include <gio/gunixfdlist.h>
#include <glib-unix.h>
#include <unistd.h>
#include <webkit2/webkit-web-extension.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bridge/caller_origin.hpp"
#include "bridge/channel_frames.hpp"
#include "bridge/page_scripts.hpp"
#include "bridge_protocol.hpp"
#include "channel_io.hpp"

namespace {

namespace protocol = keel::gtk::protocol;
namespace channel = keel::bridge::channel;
namespace channel_io = keel::gtk::channel_io;

struct Setup {
  std::string key;
  std::string bridge_script;
  std::vector<std::string> page_scripts;
  // A script world of our own, where page scripts cannot change what `self.origin` returns.
  WebKitScriptWorld* origin_world = nullptr;
};

Setup* setup = nullptr;

// One frame's document, shared by its transport function (which lives as long as the
// document does) and the document's calls on their way.
struct Document {
  Document(WebKitWebPage* page, WebKitFrame* frame) {
    g_weak_ref_init(&this->page, page);
    g_weak_ref_init(&this->frame, frame);
  }
  Document(const Document&) = delete;
  Document& operator=(const Document&) = delete;
  ~Document() {
    g_weak_ref_clear(&page);
    g_weak_ref_clear(&frame);
    g_clear_object(&settle);
  }

  // One weak reference each, however many calls are waiting: GLib finds a weak reference to
  // clear by walking the object's list of them.
  GWeakRef page;
  GWeakRef frame;
  // The bridge's settle(id, ok, text). Weak: the page's bridge keeps it alive, and a strong
  // reference from the transport function's own data would keep the document alive forever.
  JSCWeakValue* settle = nullptr;
  std::string origin;  // read on the first call
};

// One call waiting for its reply.
struct Call {
  explicit Call(std::shared_ptr<Document> document) : document(std::move(document)) {}
  Call(const Call&) = delete;
  Call& operator=(const Call&) = delete;
  ~Call() {
    g_clear_object(&settle);
    g_clear_object(&context);
  }

  std::shared_ptr<Document> document;
  JSCValue* settle = nullptr;
  double id = 0;
  JSCContext* context = nullptr;
  std::string refusal;  // set when the call is refused here, not answered by the shell
};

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

void log_exception(JSCContext* context, const char* what) {
  if (JSCException* exception = jsc_context_get_exception(context)) {
    char* report = jsc_exception_report(exception);
    std::fprintf(stderr, "keel: %s failed: %s\n", what, report);
    g_free(report);
    jsc_context_clear_exception(context);
  }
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
  log_exception(call->context, "settling a call");
}

constexpr const char* kNoLongerShown = "the calling document is no longer shown in its frame";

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

// `reply`: the answer's (bs), or null for a call the shell discarded; `lost`: no answer came.
void answer(Call* call, GVariant* reply, bool lost) {
  auto* frame = static_cast<WebKitFrame*>(g_weak_ref_get(&call->document->frame));
  bool current = is_current(frame, call->context);
  g_clear_object(&frame);
  if (!current) {
    // The document went while the call was on its way: its answer is the one every later call
    // of that document gets.
    refuse(call, kNoLongerShown);
  } else if (lost) {
    refuse(call, "the command bridge is not available");
  } else {
    if (reply) {
      gboolean ok = FALSE;
      const char* text = nullptr;
      g_variant_get(reply, protocol::kReplyRead, &ok, &text);
      settle(call, ok, text);
    }
    // A call without the key gets no answer; its promise stays pending.
    delete call;
  }
}

void on_reply(GObject* source, GAsyncResult* result, gpointer data) {
  auto* call = static_cast<Call*>(data);
  GError* error = nullptr;
  WebKitUserMessage* reply =
      webkit_web_page_send_message_to_view_finish(WEBKIT_WEB_PAGE(source), result, &error);
  bool replied = reply && g_strcmp0(webkit_user_message_get_name(reply), protocol::kReply) == 0;
  answer(call, replied ? webkit_user_message_get_parameters(reply) : nullptr, error != nullptr);
  g_clear_object(&reply);
  g_clear_error(&error);
}

// `call` null: `invoke` is a notice that a document left, which wants no answer.
void send_as_message(WebKitWebPage* page, Call* call, GVariant* invoke) {
  if (!call) {
    webkit_web_page_send_message_to_view(
        page, webkit_user_message_new(protocol::kDocumentLeft, invoke), nullptr, nullptr, nullptr);
    return;
  }
  webkit_web_page_send_message_to_view(page, webkit_user_message_new(protocol::kInvoke, invoke),
                                       nullptr, on_reply, call);
}

// A page's own channel to the UI process: a socket that the UI process hands over when the page
// is made, so that calls skip the engine's message thread at both ends. Calls made before it is
// open wait for it, and so reach the shell in the order they were made; when the UI process
// gives no socket, they and all later calls go as engine messages.
class PageChannel {
 public:
  explicit PageChannel(WebKitWebPage* page) : page_(page) {}
  PageChannel(const PageChannel&) = delete;
  PageChannel& operator=(const PageChannel&) = delete;
  ~PageChannel() {
    if (read_watch_) g_source_remove(read_watch_);
    if (write_watch_) g_source_remove(write_watch_);
    if (fd_ >= 0) close(fd_);
    lose_calls();
    for (auto& [call, invoke] : waiting_) {
      if (call) answer(call, nullptr, true);
      g_variant_unref(invoke);
    }
  }

  // `invoke` is floating: taken. It may borrow the page's bytes (body_variant), which are its
  // only while the transport function runs: a call that is not framed now keeps a copy. `call`
  // null: `invoke` is a document-left notice, which goes in order with the calls and is not
  // answered.
  void send(Call* call, GVariant* invoke) {
    g_variant_ref_sink(invoke);
    if (fd_ < 0) {
      GVariant* own = g_variant_get_normal_form(invoke);
      g_variant_unref(invoke);
      invoke = own;
    }
    if (fd_ < 0 && !refused_) {
      waiting_.emplace_back(call, invoke);
      return;
    }
    if (fd_ >= 0) {
      frame(call, invoke);
      flush();
    } else {
      send_as_message(page_, call, invoke);
    }
    g_variant_unref(invoke);
  }

  void open(int fd) {
    fd_ = fd;
    read_watch_ = g_unix_fd_add(fd, GIOCondition(G_IO_IN | G_IO_HUP | G_IO_ERR), readable, this);
    for (auto& [call, invoke] : std::exchange(waiting_, {})) {
      frame(call, invoke);
      g_variant_unref(invoke);
    }
    flush();
  }

  void refuse() {
    refused_ = true;
    for (auto& [call, invoke] : std::exchange(waiting_, {})) {
      send_as_message(page_, call, invoke);
      g_variant_unref(invoke);
    }
  }

 private:
  // Serialised straight into the frame, which starts 8-aligned (channel_frames.hpp): asked for
  // its data instead, GLib would serialise the call into a buffer of its own first.
  void frame(Call* call, GVariant* invoke) {
    uint64_t number = 0;
    auto kind = channel::Kind::document_left;
    if (call) {
      number = next_number_++;
      calls_.emplace(number, call);
      kind = channel::Kind::call;
    }
    size_t at = channel::begin_frame(out_.bytes, number, kind);
    out_.bytes.resize(out_.bytes.size() + g_variant_get_size(invoke));
    g_variant_store(invoke, out_.bytes.data() + at + channel::kHeader);
    channel::end_frame(out_.bytes, at);
  }

  void flush() {
    if (channel_io::write_what_fits(fd_, out_) && !write_watch_) {
      write_watch_ = g_unix_fd_add(fd_, G_IO_OUT, writable, this);
    }
  }

  static gboolean writable(int, GIOCondition, gpointer self) {
    auto* channel = static_cast<PageChannel*>(self);
    channel->write_watch_ = 0;
    channel->flush();
    return G_SOURCE_REMOVE;
  }

  static gboolean readable(int, GIOCondition, gpointer self) {
    auto* channel = static_cast<PageChannel*>(self);
    if (channel->read()) return G_SOURCE_CONTINUE;
    channel->read_watch_ = 0;
    return G_SOURCE_REMOVE;
  }

  // False once the UI process has closed its end: its web view is gone.
  bool read() {
    bool closed = !channel_io::read_arrived(fd_, in_);
    bool whole =
        channel_io::take_frames(in_, [this](const channel::Frame& frame) { answer_frame(frame); });
    if (!closed && whole) return true;
    if (write_watch_) g_source_remove(write_watch_);
    write_watch_ = 0;
    close(fd_);
    fd_ = -1;
    refused_ = true;
    lose_calls();
    return false;
  }

  void answer_frame(const channel::Frame& frame) {
    auto found = calls_.find(frame.number);
    if (found == calls_.end()) return;
    Call* call = found->second;
    calls_.erase(found);
    if (frame.kind != channel::Kind::answer) {
      answer(call, nullptr, frame.kind != channel::Kind::discarded);
      return;
    }
    // Read where it lies: the reply is done with before the frame is dropped, and its type asks
    // for no alignment that would make GLib copy it.
    GBytes* bytes = g_bytes_new_static(frame.body.data(), frame.body.size());
    GVariant* reply = g_variant_ref_sink(
        g_variant_new_from_bytes(G_VARIANT_TYPE(protocol::kReplyType), bytes, FALSE));
    g_bytes_unref(bytes);
    answer(call, reply, false);
    g_variant_unref(reply);
  }

  void lose_calls() {
    for (auto& [number, call] : std::exchange(calls_, {}))
      answer(call, nullptr, true);
  }

  WebKitWebPage* page_;  // outlives this: the channel goes with its page
  int fd_ = -1;
  bool refused_ = false;
  std::vector<std::pair<Call*, GVariant*>> waiting_;
  std::map<uint64_t, Call*> calls_;
  uint64_t next_number_ = 1;
  std::string in_;
  channel_io::Outbox out_;
  guint read_watch_ = 0, write_watch_ = 0;
};

// By page id; a channel goes with its page.
std::map<guint64, std::unique_ptr<PageChannel>> page_channels;

// Tells the UI process that the document an iframe showed has gone, so that what it held in the
// shell goes too, without waiting for its page to leave.
void tell_document_left(guint64 page, guint64 frame) {
  auto channel = page_channels.find(page);
  if (channel != page_channels.end()) {
    channel->second->send(nullptr, g_variant_new(protocol::kDocumentLeftType, frame));
  }
}

void on_channel_answer(GObject* source, GAsyncResult* result, gpointer page_id) {
  WebKitUserMessage* reply =
      webkit_web_page_send_message_to_view_finish(WEBKIT_WEB_PAGE(source), result, nullptr);
  GUnixFDList* fds = reply ? webkit_user_message_get_fd_list(reply) : nullptr;
  int fd = fds && g_unix_fd_list_get_length(fds) == 1 ? g_unix_fd_list_get(fds, 0, nullptr) : -1;
  g_clear_object(&reply);
  auto found = page_channels.find(GPOINTER_TO_SIZE(page_id));
  if (found == page_channels.end()) {
    if (fd >= 0) close(fd);
  } else if (fd >= 0 && fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK) == 0) {
    found->second->open(fd);
  } else {
    if (fd >= 0) close(fd);
    found->second->refuse();
  }
}

void open_channel(WebKitWebPage* page) {
  guint64 id = webkit_web_page_get_id(page);
  page_channels[id] = std::make_unique<PageChannel>(page);
  g_object_weak_ref(
      G_OBJECT(page), [](gpointer id, GObject*) { page_channels.erase(GPOINTER_TO_SIZE(id)); },
      GSIZE_TO_POINTER(id));
  webkit_web_page_send_message_to_view(page,
                                       webkit_user_message_new(protocol::kOpenChannel, nullptr),
                                       nullptr, on_channel_answer, GSIZE_TO_POINTER(id));
}

std::string read_origin(WebKitFrame* frame) {
  JSCContext* isolated = webkit_frame_get_js_context_for_script_world(frame, setup->origin_world);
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

// post(command, body, key, id): the transport function of one document. The engine converts
// the command, key and id itself: every value that is not a string or number costs an object
// of its own on each call. A missing or null string comes as null.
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
    GVariant* params = g_variant_new(protocol::kInvokeType, command ? command : "", key ? key : "",
                                     body_variant(body), uri ? uri : "", document->origin.c_str(),
                                     guint64{webkit_frame_get_id(frame)});
    auto channel = page_channels.find(webkit_web_page_get_id(page));
    if (channel != page_channels.end()) {
      channel->second->send(call, params);
    } else {
      // With bytes of its own: see PageChannel::send.
      GVariant* borrowed = g_variant_ref_sink(params);
      GVariant* own = g_variant_get_normal_form(borrowed);
      send_as_message(page, call, own);
      g_variant_unref(own);
      g_variant_unref(borrowed);
    }
  }
  g_clear_object(&frame);
  g_clear_object(&page);
}

// The frames that have had a bridge, by id, with the id of their page: where the UI process
// sends a listener's events. Not referenced: an entry goes with its frame, and so does the
// document an iframe showed.
struct KnownFrame {
  WebKitFrame* frame;
  guint64 page;
  bool main;
};
std::map<guint64, KnownFrame> known_frames;

// False when the frame was known already: it had a document before.
bool remember(WebKitWebPage* page, WebKitFrame* frame) {
  guint64 id = webkit_frame_get_id(frame);
  if (known_frames.contains(id)) return false;
  known_frames.emplace(
      id, KnownFrame{frame, webkit_web_page_get_id(page), bool(webkit_frame_is_main_frame(frame))});
  g_object_weak_ref(
      G_OBJECT(frame),
      [](gpointer id, GObject*) {
        auto gone = known_frames.extract(GPOINTER_TO_SIZE(id));
        // A page's own documents are followed by the UI process.
        if (!gone.empty() && !gone.mapped().main)
          tell_document_left(gone.mapped().page, gone.key());
      },
      GSIZE_TO_POINTER(id));
  return true;
}

// Runs a listener's callback in the frame that registered it, and only when that frame still
// shows a document of the listener's origin: a callback of the same number in another frame,
// or in the next document of the same frame, belongs to someone else. An opaque origin is the
// same as no other.
bool run_callback(WebKitWebPage* page, guint64 frame_id, const char* origin, const char* script) {
  auto found = known_frames.find(frame_id);
  if (found == known_frames.end() || found->second.page != webkit_web_page_get_id(page)) {
    return false;
  }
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
  bool first_document = remember(page, frame);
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
  JSCValue* installer = jsc_context_evaluate_with_source_uri(context, setup->bridge_script.c_str(),
                                                             -1, "keel://bridge/bridge.js", 1);
  if (installer && jsc_value_is_function(installer)) {
    JSCValue* settle = jsc_value_function_call(installer, JSC_TYPE_VALUE, transport, G_TYPE_STRING,
                                               setup->key.c_str(), G_TYPE_NONE);
    if (settle && jsc_value_is_function(settle)) document->settle = jsc_weak_value_new(settle);
    g_clear_object(&settle);
  }
  log_exception(context, "installing the command bridge");
  // Evaluated one by one as well, so that one that does not even compile stops no other.
  for (const auto& script : setup->page_scripts) {
    JSCValue* done = jsc_context_evaluate_with_source_uri(
        context, keel::bridge::isolated_page_script(script).c_str(), -1, "keel://bridge/plugin.js",
        1);
    g_clear_object(&done);
    log_exception(context, "a plug-in's page script");
  }
  g_clear_object(&installer);
  g_object_unref(transport);
  g_object_unref(context);
}

}  // namespace

extern "C" G_MODULE_EXPORT void webkit_web_extension_initialize_with_user_data(
    WebKitWebExtension* extension, const GVariant* data) {
  auto* variant = const_cast<GVariant*>(data);
  if (!variant || !g_variant_is_of_type(variant, G_VARIANT_TYPE(protocol::kSetupType))) {
    std::fputs("keel: the command bridge extension was loaded without its setup\n", stderr);
    return;
  }
  setup = new Setup;
  const char* key = nullptr;
  const char* bridge = nullptr;
  GVariantIter* scripts = nullptr;
  g_variant_get(variant, protocol::kSetupRead, &key, &bridge, &scripts);
  setup->key = key;
  setup->bridge_script = bridge;
  const char* script = nullptr;
  while (g_variant_iter_loop(scripts, "&s", &script))
    setup->page_scripts.emplace_back(script);
  g_variant_iter_free(scripts);
  setup->origin_world = webkit_script_world_new_with_name("keel-origin");
  g_signal_connect(webkit_script_world_get_default(), "window-object-cleared",
                   G_CALLBACK(on_window_object_cleared), nullptr);
  g_signal_connect(
      extension, "page-created", G_CALLBACK(+[](WebKitWebExtension*, WebKitWebPage* page) {
        g_signal_connect(page, "user-message-received", G_CALLBACK(on_page_message), nullptr);
        open_channel(page);
      }),
      nullptr);
}
