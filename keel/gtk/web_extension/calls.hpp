#pragma once

#include <webkit2/webkit-web-extension.h>

#include <memory>
#include <string>

namespace keel::gtk::web_extension {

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

// How a call's way to the shell ended.
enum class Outcome {
  answered,   // with the shell's reply
  discarded,  // the shell dropped it for want of the key: its promise stays pending
  lost,       // no answer can come: the UI process or the page's channel went
};

// Settles `call` by its outcome, `reply` being the answer's (bs) when it was answered, and
// takes it. A call whose document has gone meanwhile gets what every later call of that
// document gets.
void answer(Call* call, Outcome outcome, GVariant* reply = nullptr);

// Sends `invoke` as an engine message to the UI process; `call` null: `invoke` is a notice that
// a document left, which wants no answer.
void send_as_message(WebKitWebPage* page, Call* call, GVariant* invoke);

// Says what a script of ours threw, if it did, and clears it.
void warn_of_exception(JSCContext* context, const char* what);

// post(command, body, key, id): the transport function of the document `shared` holds.
void post(const char* command, JSCValue* body, const char* key, double id,
          std::shared_ptr<Document>* shared);

}  // namespace keel::gtk::web_extension
