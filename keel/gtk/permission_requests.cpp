/*
 * Settles what web pages ask of WebKit: notifications, camera and microphone. Watching a view
 * attaches a record to it with its home address and the document shown, which load events keep
 * current. A request is judged from that record and the stored answers, then allowed, denied or
 * put to the user, whose reply is stored before the request is settled. The view's media stream
 * setting is worked out again as pages load and answers arrive.
 */
#include "permission_requests.hpp"

#include "permission_prompt.hpp"
#include "site_permissions/policy.hpp"

namespace keel::gtk {

// Owned by the view it is attached to and deleted with it. The pointer back is plain, so the
// object must outlive the views it watches.
struct PermissionRequests::Watched {
  PermissionRequests* self;
  std::optional<std::string> home;
  // The address of the document shown, not of one still loading: a page asks as what it is.
  std::string document;
};

namespace {

site_permissions::Request request_of(WebKitPermissionRequest* request) {
  using site_permissions::Capability;
  // The result lists what is asked for: a call with picture and sound gives camera and microphone
  // together. Screen capture and kinds of request not handled here give an empty list.
  if (WEBKIT_IS_NOTIFICATION_PERMISSION_REQUEST(request)) return {Capability::notifications};
  if (!WEBKIT_IS_USER_MEDIA_PERMISSION_REQUEST(request)) return {};
  auto* media = WEBKIT_USER_MEDIA_PERMISSION_REQUEST(request);
  if (webkit_user_media_permission_is_for_display_device(media)) return {};
  site_permissions::Request asked;
  if (webkit_user_media_permission_is_for_video_device(media)) asked.push_back(Capability::camera);
  if (webkit_user_media_permission_is_for_audio_device(media)) {
    asked.push_back(Capability::microphone);
  }
  return asked;
}

GList* security_origins(const site_permissions::Answers& answers, bool allowed) {
  GList* origins = nullptr;
  for (const auto& [origin, capabilities] : answers) {
    auto found = capabilities.find(site_permissions::Capability::notifications);
    // An origin with no stored answer for notifications goes into neither the allowed nor the
    // denied list, so it can still be asked about.
    if (found == capabilities.end() || found->second != allowed) continue;
    origins = g_list_prepend(origins, webkit_security_origin_new_for_uri(origin.c_str()));
  }
  return origins;
}

void free_security_origins(GList* origins) {
  g_list_free_full(origins, reinterpret_cast<GDestroyNotify>(webkit_security_origin_unref));
}

}  // namespace

void PermissionRequests::tell_notification_answers(WebKitWebContext* web_context) {
  g_signal_connect(web_context, "initialize-notification-permissions",
                   G_CALLBACK(+[](WebKitWebContext* web_context, PermissionRequests* self) {
                     // Read when WebKit emits the signal, not when it is connected, so answers
                     // stored in between count. Without stored answers both lists are null, which
                     // GLib takes as empty.
                     const auto* answers = site_permissions::answers_of(self->answers_);
                     GList* allowed = answers ? security_origins(*answers, true) : nullptr;
                     GList* denied = answers ? security_origins(*answers, false) : nullptr;
                     webkit_web_context_initialize_notification_permissions(web_context, allowed,
                                                                            denied);
                     free_security_origins(allowed);
                     free_security_origins(denied);
                   }),
                   this);
}

void PermissionRequests::watch(WebKitWebView* view, std::optional<std::string> home) {
  // Attached first, because the call below reads this record without checking that it exists.
  g_object_set_data_full(G_OBJECT(view), "keel-permissions", new Watched{this, std::move(home), {}},
                         [](gpointer watched) { delete static_cast<Watched*>(watched); });
  enable_media_streams(view);
  g_signal_connect(
      view, "permission-request",
      G_CALLBACK(+[](WebKitWebView* view, WebKitPermissionRequest* request,
                     PermissionRequests* self) { return self->requested(view, request); }),
      this);
}

void PermissionRequests::load_changed(WebKitWebView* view, WebKitLoadEvent event) {
  auto* watched = static_cast<Watched*>(g_object_get_data(G_OBJECT(view), "keel-permissions"));
  // A view that was never watched has no record and is left alone.
  if (!watched) return;
  // Until the commit, the view's address may already be that of the next page while the old one
  // still runs. A request made in that time is judged by the old page's address.
  if (event == WEBKIT_LOAD_COMMITTED) {
    const char* uri = webkit_web_view_get_uri(view);
    watched->document = uri ? uri : "";
  }
  // Before the next document starts, so that it is made with the setting.
  if (event != WEBKIT_LOAD_FINISHED) enable_media_streams(view);
}

gboolean PermissionRequests::requested(WebKitWebView* view, WebKitPermissionRequest* request) {
  const auto& watched =
      *static_cast<Watched*>(g_object_get_data(G_OBJECT(view), "keel-permissions"));
  auto asked = request_of(request);
  auto decision =
      site_permissions::decide(watched.home, watched.document, asked,
                               site_permissions::answers_of(answers_), context_.product_name());
  switch (decision.verdict) {
    case site_permissions::Verdict::allow:
      webkit_permission_request_allow(request);
      // TRUE tells WebKit that the request is dealt with; otherwise its default handler would deny
      // it.
      return TRUE;
    case site_permissions::Verdict::deny:
      webkit_permission_request_deny(request);
      return TRUE;
    case site_permissions::Verdict::ask:
      break;
  }
  GtkWidget* top = gtk_widget_get_toplevel(GTK_WIDGET(view));
  // The answer may come long after this handler returns, so the view and the request are kept
  // alive until the callback releases them. The references are taken before asking, as the
  // callback can run at once.
  g_object_ref(view);
  g_object_ref(request);
  ask_permission(
      GTK_IS_WINDOW(top) ? GTK_WINDOW(top) : nullptr, context_.product_name(), decision.prompt,
      [this, view, request, origin = decision.origin, asked](std::optional<bool> allowed) {
        answered(view, request, origin, asked, allowed);
        g_object_unref(request);
        g_object_unref(view);
      });
  return TRUE;
}

void PermissionRequests::answered(WebKitWebView* view, WebKitPermissionRequest* request,
                                  const std::string& origin, const site_permissions::Request& asked,
                                  std::optional<bool> allowed) {
  // A prompt closed without an answer arrives here as an empty optional. The stored answers must
  // exist by now, as they are dereferenced.
  bool granted = site_permissions::settle_prompt(*answers_, origin, asked, allowed);
  // The answer may end the page's reach to the camera and microphone.
  enable_media_streams(view);
  // By now the setting matches the new answer, before WebKit goes on with the request.
  if (granted) {
    webkit_permission_request_allow(request);
  } else {
    webkit_permission_request_deny(request);
  }
}

void PermissionRequests::enable_media_streams(WebKitWebView* view) {
  const auto& watched =
      *static_cast<Watched*>(g_object_get_data(G_OBJECT(view), "keel-permissions"));
  // This is the address being loaded, unlike the committed one that requests are judged by: the
  // setting has to suit the page about to be made.
  const char* uri = webkit_web_view_get_uri(view);
  // Before the first load, the window's own address is what is about to load.
  std::string address = uri ? uri : watched.home.value_or("");
  webkit_settings_set_enable_media_stream(
      webkit_web_view_get_settings(view),
      site_permissions::media_streams_enabled(watched.home, address,
                                              site_permissions::answers_of(answers_)));
}

}  // namespace keel::gtk
