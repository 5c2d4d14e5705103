#pragma once

#include <webkit2/webkit-web-extension.h>

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "calls.hpp"
#include "channel_io.hpp"

namespace keel::gtk::web_extension {

// A page's own channel to the UI process: a socket that the UI process hands over when the page
// is made, so that calls skip the engine's message thread at both ends. Calls made before it is
// open wait for it, and so reach the shell in the order they were made; when the UI process
// gives no socket, they and all later calls go as engine messages.
class PageChannel {
 public:
  explicit PageChannel(WebKitWebPage* page) : page_(page) {}
  PageChannel(const PageChannel&) = delete;
  PageChannel& operator=(const PageChannel&) = delete;
  ~PageChannel();

  // `invoke` is floating: taken. It may borrow the page's bytes (body_variant), which are its
  // only while the transport function runs: a call that is not framed now keeps a copy. `call`
  // null: `invoke` is a document-left notice, which goes in order with the calls and is not
  // answered.
  void send(Call* call, GVariant* invoke);
  void open(int fd);
  void refuse();

 private:
  void frame(Call* call, GVariant* invoke);
  void flush();
  static gboolean writable(int, GIOCondition, gpointer self);
  static gboolean readable(int, GIOCondition, gpointer self);
  bool read();
  void answer_frame(const bridge::channel::Frame& frame);
  void lose_calls();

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

// Gives the page its channel, and asks the UI process for the socket.
void open_channel(WebKitWebPage* page);

// Sends a call of one of the page's documents: on the page's channel, or as an engine message
// when the page has none. `invoke` is floating: taken.
void send_call(WebKitWebPage* page, Call* call, GVariant* invoke);

// Tells the UI process that the document an iframe showed has gone, so that what it held in the
// shell goes too, without waiting for its page to leave.
void tell_document_left(guint64 page, guint64 frame);

}  // namespace keel::gtk::web_extension
