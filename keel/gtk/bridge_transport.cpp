#include "bridge_transport.hpp"

#include <gio/gunixfdlist.h>
#include <glib-unix.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <system_error>
#include <vector>

#include "answer_body.hpp"
#include "bridge/bridge_script.hpp"
#include "bridge/channel_frames.hpp"
#include "bridge/json_reader.hpp"
#include "bridge_protocol.hpp"
#include "channel_io.hpp"
#include "system/executable.hpp"
#include "testing_hooks.hpp"

namespace keel::gtk {
namespace {

testing::ChannelAnswer channel_answer;

// The extension is looked for only beside the running executable: in the installed layout,
// then in the build tree's. Never where the environment says, which anyone could point at a
// module of their own.
std::optional<std::filesystem::path> extension_folder() {
  auto executable = system::current_executable();
  if (!executable) return std::nullopt;
  auto folder = executable->parent_path();
  std::error_code error;
  for (auto candidate :
       {folder / KEEL_WEB_EXTENSION_INSTALLED_DIR, folder / KEEL_WEB_EXTENSION_BUILD_DIR}) {
    if (std::filesystem::is_regular_file(candidate / KEEL_WEB_EXTENSION_FILE, error)) {
      return candidate.lexically_normal();
    }
  }
  return std::nullopt;
}

GVariant* extension_setup(App& app) {
  GVariantBuilder scripts;
  g_variant_builder_init(&scripts, G_VARIANT_TYPE("as"));
  for (const auto& script : app.page_scripts())
    g_variant_builder_add(&scripts, "s", script.c_str());
  return g_variant_new(protocol::kSetupType, app.bridge().run_key().c_str(),
                       std::string(bridge::bridge_script()).c_str(), &scripts);
}

struct ViewLabels {
  App* app;
  std::string window;
  std::string webview;
  window::WindowKind window_kind;
};

// Floating.
GVariant* reply_variant(const Response& response) {
  auto* body = new std::string;
  append_answer_body(*body, response);
  GBytes* bytes = g_bytes_new_with_free_func(
      body->data(), body->size(), [](gpointer body) { delete static_cast<std::string*>(body); },
      body);
  GVariant* reply = g_variant_new_from_bytes(G_VARIANT_TYPE(protocol::kReplyType), bytes, TRUE);
  g_bytes_unref(bytes);
  return reply;
}

void send_reply(WebKitUserMessage* message, const Response& response) {
  webkit_user_message_send_reply(
      message, webkit_user_message_new(protocol::kReply, reply_variant(response)));
}

bridge::Request decode(GVariant* params, const ViewLabels& labels) {
  const char *command, *key, *url, *origin;
  GVariant* body = nullptr;
  guint64 frame = 0;
  g_variant_get(params, protocol::kInvokeRead, &command, &key, &body, &url, &origin, &frame);
  bridge::WireBody wire;
  if (g_variant_is_of_type(body, G_VARIANT_TYPE_STRING)) {
    gsize length = 0;
    const char* json = g_variant_get_string(body, &length);
    bridge::JsonText text;
    text.text.reserve(length + bridge::kJsonReadPadding);
    text.text.assign(json, length);
    wire = std::move(text);
  } else {
    gsize size = 0;
    const auto* bytes =
        static_cast<const uint8_t*>(g_variant_get_fixed_array(body, &size, sizeof(uint8_t)));
    wire = std::vector<uint8_t>(bytes, bytes + size);
  }
  g_variant_unref(body);
  return {bridge::JsonText{command},
          std::move(wire),
          key,
          {labels.window, labels.webview, url, origin, frame, labels.window_kind}};
}

bool is_invoke(GVariant* params) {
  if (!params || !g_variant_is_of_type(params, G_VARIANT_TYPE(protocol::kInvokeType))) return false;
  GVariant* body = g_variant_get_child_value(params, 2);
  GVariant* inner = g_variant_get_variant(body);
  bool known_body = g_variant_is_of_type(inner, G_VARIANT_TYPE_STRING) ||
                    g_variant_is_of_type(inner, G_VARIANT_TYPE_BYTESTRING);
  g_variant_unref(inner);
  g_variant_unref(body);
  return known_body;
}

// The frame whose document left, from a notice's parameters, and what that document held goes.
void document_left(const ViewLabels& labels, GVariant* params) {
  if (!params || !g_variant_is_of_type(params, G_VARIANT_TYPE(protocol::kDocumentLeftType))) return;
  guint64 frame = 0;
  g_variant_get(params, protocol::kDocumentLeftType, &frame);
  labels.app->frame_document_left(labels.webview, frame);
}

void take_document_left(const ViewLabels& labels, std::string_view body) {
  GBytes* bytes = g_bytes_new(body.data(), body.size());
  GVariant* params = g_variant_ref_sink(
      g_variant_new_from_bytes(G_VARIANT_TYPE(protocol::kDocumentLeftType), bytes, FALSE));
  g_bytes_unref(bytes);
  // Bytes that are no such notice read as one with no frame of theirs.
  if (g_variant_is_normal_form(params)) document_left(labels, params);
  g_variant_unref(params);
}

// The UI end of a page's channel (see protocol::kOpenChannel). Calls on it are the web view's
// calls as surely as its engine messages: the socket was handed to that page's web process
// through the engine, and nothing else holds it. It closes when its web view is gone.
class Channel {
 public:
  Channel(int fd, WebKitWebView* view, const ViewLabels& labels) : fd_(fd), labels_(labels) {
    g_weak_ref_init(&view_, view);
  }
  Channel(const Channel&) = delete;
  Channel& operator=(const Channel&) = delete;
  ~Channel() {
    if (read_watch_) g_source_remove(read_watch_);
    if (write_watch_) g_source_remove(write_watch_);
    g_weak_ref_clear(&view_);
    close(fd_);
  }

  static void open(int fd, WebKitWebView* view, const ViewLabels& labels) {
    make_room(view);
    auto channel = std::make_shared<Channel>(fd, view, labels);
    channel->opened_ = ++opened_so_far;
    channel->read_watch_ =
        g_unix_fd_add(fd, GIOCondition(G_IO_IN | G_IO_HUP | G_IO_ERR), readable, channel.get());
    open_channels.emplace(channel.get(), channel);
  }

 private:
  static inline std::map<Channel*, std::shared_ptr<Channel>> open_channels;
  static inline uint64_t opened_so_far = 0;

  // A view has one page at a time, or two while a navigation moves it to another web process;
  // more can only come from a web process that misbehaves, and the oldest of them close.
  static void make_room(WebKitWebView* view) {
    constexpr size_t kMostPerView = 4;
    std::vector<Channel*> of_view;
    for (const auto& [key, channel] : open_channels) {
      if (channel->is_of(view)) of_view.push_back(key);
    }
    if (of_view.size() < kMostPerView) return;
    open_channels.erase(*std::min_element(
        of_view.begin(), of_view.end(), [](auto* a, auto* b) { return a->opened_ < b->opened_; }));
  }

  bool is_of(WebKitWebView* view) {
    auto* own = static_cast<WebKitWebView*>(g_weak_ref_get(&view_));
    if (own) g_object_unref(own);
    return own == view;
  }

  static gboolean readable(int, GIOCondition, gpointer self) {
    auto found = open_channels.find(static_cast<Channel*>(self));
    if (found == open_channels.end()) return G_SOURCE_REMOVE;
    std::shared_ptr<Channel> channel = found->second;
    if (channel->read()) return G_SOURCE_CONTINUE;
    channel->read_watch_ = 0;
    open_channels.erase(found);
    return G_SOURCE_REMOVE;
  }

  static gboolean writable(int, GIOCondition, gpointer self) {
    auto* channel = static_cast<Channel*>(self);
    channel->write_watch_ = 0;
    channel->flush();
    return G_SOURCE_REMOVE;
  }

  // False when the channel is done: the page closed it, its web view is gone, or it sent what
  // no frame is.
  bool read() {
    bool closed = !channel_io::read_arrived(fd_, in_);
    auto* view = static_cast<WebKitWebView*>(g_weak_ref_get(&view_));
    if (!view) return false;
    g_object_unref(view);
    bool whole = channel_io::take_frames(in_, [this](const bridge::channel::Frame& frame) {
      if (frame.kind == bridge::channel::Kind::call) take_call(frame);
      if (frame.kind == bridge::channel::Kind::document_left) {
        take_document_left(labels_, frame.body);
      }
    });
    return !closed && whole;
  }

  // Read where it lies, 8-aligned in `in_` (channel_frames.hpp): the call is decoded, and its
  // GVariant gone, before the frame is dropped.
  void take_call(const bridge::channel::Frame& frame) {
    GBytes* bytes = g_bytes_new_static(frame.body.data(), frame.body.size());
    GVariant* params = g_variant_ref_sink(
        g_variant_new_from_bytes(G_VARIANT_TYPE(protocol::kInvokeType), bytes, FALSE));
    g_bytes_unref(bytes);
    std::optional<bridge::Request> request;
    if (is_invoke(params)) request = decode(params, labels_);
    // Gone before the call is handled: with a large call, it and the reply would be held at once.
    g_variant_unref(params);
    uint64_t number = frame.number;
    std::weak_ptr<Channel> self = open_channels.at(this);
    bool answered = request && labels_.app->bridge().handle(std::move(*request),
                                                            [self, number](Response response) {
                                                              if (auto channel = self.lock())
                                                                channel->answer(number, response);
                                                            });
    // Lets the web process forget the call; the page is told nothing.
    if (!answered) {
      bridge::channel::append_frame(out_.bytes, number, bridge::channel::Kind::discarded, {});
      flush();
    }
  }

  void answer(uint64_t number, const Response& response) {
    size_t at = bridge::channel::begin_frame(out_.bytes, number, bridge::channel::Kind::answer);
    append_answer_body(out_.bytes, response);
    bridge::channel::end_frame(out_.bytes, at);
    flush();
  }

  void flush() {
    if (channel_io::write_what_fits(fd_, out_) && !write_watch_) {
      write_watch_ = g_unix_fd_add(fd_, G_IO_OUT, writable, this);
    }
  }

  int fd_;
  uint64_t opened_ = 0;
  ViewLabels labels_;
  GWeakRef view_;
  std::string in_;
  channel_io::Outbox out_;
  guint read_watch_ = 0, write_watch_ = 0;
};

// Hands the page's web process one end of a socket pair for the page's calls.
void open_channel(WebKitWebView* view, WebKitUserMessage* message, const ViewLabels& labels) {
  int ends[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, ends) != 0) {
    webkit_user_message_send_reply(message,
                                   webkit_user_message_new(protocol::kOpenChannel, nullptr));
    return;
  }
  GUnixFDList* list = g_unix_fd_list_new();
  bool handed = g_unix_fd_list_append(list, ends[1], nullptr) >= 0;
  close(ends[1]);
  webkit_user_message_send_reply(
      message, handed ? webkit_user_message_new_with_fd_list(protocol::kOpenChannel, nullptr, list)
                      : webkit_user_message_new(protocol::kOpenChannel, nullptr));
  g_object_unref(list);
  if (handed) {
    Channel::open(ends[0], view, labels);
  } else {
    close(ends[0]);
  }
}

// As the tests ask: later, or without a socket.
void answer_channel_request_for_test(WebKitWebView* view, WebKitUserMessage* message,
                                     const ViewLabels& labels) {
  struct Request {
    GWeakRef view;
    WebKitUserMessage* message;
    ViewLabels labels;
  };
  auto* request = new Request{{}, WEBKIT_USER_MESSAGE(g_object_ref(message)), labels};
  g_weak_ref_init(&request->view, view);
  g_timeout_add(
      channel_answer.delay_ms,
      [](gpointer data) -> gboolean {
        std::unique_ptr<Request> request(static_cast<Request*>(data));
        auto* view = static_cast<WebKitWebView*>(g_weak_ref_get(&request->view));
        if (view && channel_answer.with_socket) {
          open_channel(view, request->message, request->labels);
        } else {
          webkit_user_message_send_reply(request->message,
                                         webkit_user_message_new(protocol::kOpenChannel, nullptr));
        }
        g_clear_object(&view);
        g_weak_ref_clear(&request->view);
        g_object_unref(request->message);
        return G_SOURCE_REMOVE;
      },
      request);
}

gboolean on_user_message(WebKitWebView* view, WebKitUserMessage* message, ViewLabels* labels) {
  if (std::strcmp(webkit_user_message_get_name(message), protocol::kOpenChannel) == 0) {
    if (channel_answer.delay_ms == 0 && channel_answer.with_socket) {
      open_channel(view, message, *labels);
    } else {
      answer_channel_request_for_test(view, message, *labels);
    }
    return TRUE;
  }
  if (std::strcmp(webkit_user_message_get_name(message), protocol::kDocumentLeft) == 0) {
    document_left(*labels, webkit_user_message_get_parameters(message));
    return TRUE;
  }
  if (std::strcmp(webkit_user_message_get_name(message), protocol::kInvoke) != 0) return FALSE;
  GVariant* params = webkit_user_message_get_parameters(message);
  if (!is_invoke(params)) return FALSE;

  g_object_ref(message);
  bool answered =
      labels->app->bridge().handle(decode(params, *labels), [message](Response response) {
        send_reply(message, response);
        g_object_unref(message);
      });
  if (!answered) {
    // Lets the web process forget the call; the page is told nothing.
    webkit_user_message_send_reply(message, webkit_user_message_new(protocol::kDiscarded, nullptr));
    g_object_unref(message);
  }
  return TRUE;
}

}  // namespace

void testing::set_channel_answer(ChannelAnswer answer) {
  channel_answer = answer;
}

Result<std::filesystem::path> find_bridge_extension() {
  if (auto folder = extension_folder()) return *folder;
  return Error{"the command bridge's web extension " KEEL_WEB_EXTENSION_FILE
               " was not found beside the executable"};
}

void load_bridge_extension(WebKitWebContext* context, const std::filesystem::path& folder,
                           App& app) {
  webkit_web_context_set_web_extensions_directory(context, folder.c_str());
  // Asked for when a web process starts, when every plug-in has its page script.
  g_signal_connect(context, "initialize-web-extensions",
                   G_CALLBACK(+[](WebKitWebContext* context, App* app) {
                     webkit_web_context_set_web_extensions_initialization_user_data(
                         context, extension_setup(*app));
                   }),
                   &app);
}

void connect_bridge(WebKitWebView* view, App& app, const std::string& window_label,
                    const std::string& webview_label, window::WindowKind window_kind) {
  g_signal_connect_data(
      view, "user-message-received", G_CALLBACK(on_user_message),
      new ViewLabels{&app, window_label, webview_label, window_kind},
      [](gpointer labels, GClosure*) { delete static_cast<ViewLabels*>(labels); },
      GConnectFlags(0));
}

}  // namespace keel::gtk
