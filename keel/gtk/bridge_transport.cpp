#include "bridge_transport.hpp"

#include <cstring>
#include <filesystem>
#include <system_error>

#include "bridge/bridge_script.hpp"
#include "bridge_protocol.hpp"
#include "system/executable.hpp"

namespace keel::gtk {
namespace {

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
  bridge::Bridge* bridge;
  std::string window;
  std::string webview;
  window::WindowKind window_kind;
};

void send_reply(WebKitUserMessage* message, const Response& response) {
  std::string body = bridge::reply_text(response);
  webkit_user_message_send_reply(
      message, webkit_user_message_new(protocol::kReply, g_variant_new(protocol::kReplyType,
                                                                       response.ok, body.c_str())));
}

bridge::Request decode(GVariant* params, const ViewLabels& labels) {
  const char *command, *key, *url, *origin;
  GVariant* body = nullptr;
  guint64 frame = 0;
  g_variant_get(params, protocol::kInvokeRead, &command, &key, &body, &url, &origin, &frame);
  bridge::WireBody wire;
  if (g_variant_is_of_type(body, G_VARIANT_TYPE_STRING)) {
    wire = bridge::JsonText{g_variant_get_string(body, nullptr)};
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

gboolean on_user_message(WebKitWebView*, WebKitUserMessage* message, ViewLabels* labels) {
  if (std::strcmp(webkit_user_message_get_name(message), protocol::kInvoke) != 0) return FALSE;
  GVariant* params = webkit_user_message_get_parameters(message);
  if (!params || !g_variant_is_of_type(params, G_VARIANT_TYPE(protocol::kInvokeType))) return FALSE;
  GVariant* body = g_variant_get_child_value(params, 2);
  GVariant* inner = g_variant_get_variant(body);
  bool known_body = g_variant_is_of_type(inner, G_VARIANT_TYPE_STRING) ||
                    g_variant_is_of_type(inner, G_VARIANT_TYPE_BYTESTRING);
  g_variant_unref(inner);
  g_variant_unref(body);
  if (!known_body) return FALSE;

  g_object_ref(message);
  bool answered = labels->bridge->handle(decode(params, *labels), [message](Response response) {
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

std::variant<std::filesystem::path, Error> find_bridge_extension() {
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

void connect_bridge(WebKitWebView* view, bridge::Bridge& bridge, const std::string& window_label,
                    const std::string& webview_label, window::WindowKind window_kind) {
  g_signal_connect_data(
      view, "user-message-received", G_CALLBACK(on_user_message),
      new ViewLabels{&bridge, window_label, webview_label, window_kind},
      [](gpointer labels, GClosure*) { delete static_cast<ViewLabels*>(labels); },
      GConnectFlags(0));
}

}  // namespace keel::gtk
