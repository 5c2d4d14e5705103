/*
 * Carries a page's calls to the UI process and brings their answers back. A channel starts with
 * neither socket nor refusal and queues what it is given. The UI process's answer then either
 * opens it, so that calls are framed into an output buffer and matched to their answers by number,
 * or refuses it, so that they go as engine messages. A socket that closes later leaves the channel
 * refused too. Channels sit in the extension's map by page id, and a Call handed in stays theirs
 * until it is passed to answer or send_as_message.
 */
#include "page_channel.hpp"

#include <fcntl.h>
#include <gio/gunixfdlist.h>
#include <glib-unix.h>
#include <unistd.h>

#include "bridge_protocol.hpp"
#include "extension.hpp"

namespace keel::gtk::web_extension {

namespace protocol = keel::gtk::protocol;
namespace channel = keel::bridge::channel;

// The watches hold a bare pointer to this object, so they must go before it does. Calls sent and
// calls still queued both end as lost; a null call in the queue is a notice, with only its variant
// to release.
PageChannel::~PageChannel() {
  if (read_watch_) g_source_remove(read_watch_);
  if (write_watch_) g_source_remove(write_watch_);
  if (fd_ >= 0) close(fd_);
  lose_calls();
  for (auto& [call, invoke] : waiting_) {
    if (call) answer(call, Outcome::lost);
    g_variant_unref(invoke);
  }
}

void PageChannel::send(Call* call, GVariant* invoke) {
  g_variant_ref_sink(invoke);
  if (fd_ < 0) {
    GVariant* own = g_variant_get_normal_form(invoke);
    g_variant_unref(invoke);
    invoke = own;
  }
  // Not yet known whether a socket will come. The queue takes over the reference, so this path
  // skips the unref at the end.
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

void PageChannel::open(int fd) {
  fd_ = fd;
  read_watch_ = g_unix_fd_add(fd, GIOCondition(G_IO_IN | G_IO_HUP | G_IO_ERR), readable, this);
  // Queued calls keep the order they were made in, and one flush serves them all.
  for (auto& [call, invoke] : std::exchange(waiting_, {})) {
    frame(call, invoke);
    g_variant_unref(invoke);
  }
  flush();
}

void PageChannel::refuse() {
  refused_ = true;
  for (auto& [call, invoke] : std::exchange(waiting_, {})) {
    send_as_message(page_, call, invoke);
    g_variant_unref(invoke);
  }
}

// Serialised straight into the frame, which starts 8-aligned (channel_frames.hpp): asked for
// its data instead, GLib would serialise the call into a buffer of its own first.
void PageChannel::frame(Call* call, GVariant* invoke) {
  uint64_t number = 0;
  auto kind = channel::Kind::document_left;
  // calls_ keeps a call under its number until its answer comes or the socket is lost. A notice
  // has number 0 and is not entered, as nothing answers it.
  if (call) {
    number = next_number_++;
    calls_.emplace(number, call);
    kind = channel::Kind::call;
  }
  size_t at = channel::begin_frame(out_.bytes, number, kind);
  // Growing the buffer may move it, so the frame is remembered as an offset and its address worked
  // out afterwards.
  out_.bytes.resize(out_.bytes.size() + g_variant_get_size(invoke));
  g_variant_store(invoke, out_.bytes.data() + at + channel::kHeader);
  channel::end_frame(out_.bytes, at);
}

void PageChannel::flush() {
  if (channel_io::write_what_fits(fd_, out_) && !write_watch_) {
    write_watch_ = g_unix_fd_add(fd_, G_IO_OUT, writable, this);
  }
}

gboolean PageChannel::writable(int, GIOCondition, gpointer self) {
  auto* channel = static_cast<PageChannel*>(self);
  // Cleared first, or flush would take this ending watch for a live one and arm no other for the
  // bytes left over.
  channel->write_watch_ = 0;
  channel->flush();
  return G_SOURCE_REMOVE;
}

gboolean PageChannel::readable(int, GIOCondition, gpointer self) {
  auto* channel = static_cast<PageChannel*>(self);
  if (channel->read()) return G_SOURCE_CONTINUE;
  channel->read_watch_ = 0;
  return G_SOURCE_REMOVE;
}

// False once the UI process has closed its end: its web view is gone.
bool PageChannel::read() {
  bool closed = !channel_io::read_arrived(fd_, in_);
  // Frames are taken even when the socket has closed, so that answers which arrived before the
  // close still settle their calls.
  bool whole =
      channel_io::take_frames(in_, [this](const channel::Frame& frame) { answer_frame(frame); });
  if (!closed && whole) return true;
  // The read watch is left to readable, which called this and drops it by its return value.
  if (write_watch_) g_source_remove(write_watch_);
  write_watch_ = 0;
  close(fd_);
  fd_ = -1;
  refused_ = true;
  lose_calls();
  return false;
}

void PageChannel::answer_frame(const channel::Frame& frame) {
  auto found = calls_.find(frame.number);
  if (found == calls_.end()) return;
  Call* call = found->second;
  // Out of the map before answer takes the call and perhaps deletes it; a second frame with this
  // number then finds nothing.
  calls_.erase(found);
  if (frame.kind != channel::Kind::answer) {
    answer(call, frame.kind == channel::Kind::discarded ? Outcome::discarded : Outcome::lost);
    return;
  }
  // Read where it lies: the reply is done with before the frame is dropped, and its type asks
  // for no alignment that would make GLib copy it.
  GBytes* bytes = g_bytes_new_static(frame.body.data(), frame.body.size());
  GVariant* reply = g_variant_ref_sink(
      g_variant_new_from_bytes(G_VARIANT_TYPE(protocol::kReplyType), bytes, FALSE));
  g_bytes_unref(bytes);
  answer(call, Outcome::answered, reply);
  g_variant_unref(reply);
}

void PageChannel::lose_calls() {
  for (auto& [number, call] : std::exchange(calls_, {}))
    answer(call, Outcome::lost);
}

namespace {

// Given the page's id, not its channel, which may have gone by the time the answer comes.
void on_channel_answer(GObject* source, GAsyncResult* result, gpointer page_id) {
  WebKitUserMessage* reply =
      webkit_web_page_send_message_to_view_finish(WEBKIT_WEB_PAGE(source), result, nullptr);
  GUnixFDList* fds = reply ? webkit_user_message_get_fd_list(reply) : nullptr;
  // Getting the descriptor duplicates it, so it outlives the reply and is ours to close. A reply
  // with 0 or 2 descriptors gives -1, as a failed request does, and the channel is refused.
  int fd = fds && g_unix_fd_list_get_length(fds) == 1 ? g_unix_fd_list_get(fds, 0, nullptr) : -1;
  g_clear_object(&reply);
  auto& channels = extension().page_channels;
  auto found = channels.find(GPOINTER_TO_SIZE(page_id));
  if (found == channels.end()) {
    if (fd >= 0) close(fd);
  } else if (fd >= 0 && fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK) == 0) {
    // Non-blocking by now: the main loop does the reading and writing, and a full or empty socket
    // would hold it up.
    found->second->open(fd);
  } else {
    if (fd >= 0) close(fd);
    found->second->refuse();
  }
}

}  // namespace

void open_channel(WebKitWebPage* page) {
  guint64 id = webkit_web_page_get_id(page);
  // In the map before the request goes out, so that calls made meanwhile have a queue to wait in.
  extension().page_channels[id] = std::make_unique<PageChannel>(page);
  g_object_weak_ref(
      G_OBJECT(page),
      [](gpointer id, GObject*) { extension().page_channels.erase(GPOINTER_TO_SIZE(id)); },
      GSIZE_TO_POINTER(id));
  webkit_web_page_send_message_to_view(page,
                                       webkit_user_message_new(protocol::kOpenChannel, nullptr),
                                       nullptr, on_channel_answer, GSIZE_TO_POINTER(id));
}

void send_call(WebKitWebPage* page, Call* call, GVariant* invoke) {
  auto& channels = extension().page_channels;
  auto channel = channels.find(webkit_web_page_get_id(page));
  if (channel != channels.end()) {
    channel->second->send(call, invoke);
    return;
  }
  // With bytes of its own: see PageChannel::send.
  GVariant* borrowed = g_variant_ref_sink(invoke);
  GVariant* own = g_variant_get_normal_form(borrowed);
  send_as_message(page, call, own);
  g_variant_unref(own);
  g_variant_unref(borrowed);
}

// Takes the same way as the page's calls, so it stays behind those sent before it. For a page
// without a channel the notice is dropped.
void tell_document_left(guint64 page, guint64 frame) {
  auto& channels = extension().page_channels;
  auto channel = channels.find(page);
  if (channel != channels.end()) {
    channel->second->send(nullptr, g_variant_new(protocol::kDocumentLeftType, frame));
  }
}

}  // namespace keel::gtk::web_extension
