#include "webview_setup.hpp"

#include <string_view>

#include "app_scheme.hpp"
#include "bridge_transport.hpp"
#include "downloads.hpp"
#include "web_context.hpp"

namespace keel::gtk {
namespace {

void apply_background(WebKitWebView* view, const WindowConfig& config) {
  if (config.background_color) {
    const auto& c = *config.background_color;
    GdkRGBA rgba{c.red / 255.0, c.green / 255.0, c.blue / 255.0, c.alpha / 255.0};
    webkit_web_view_set_background_color(view, &rgba);
  } else if (config.transparent) {
    GdkRGBA clear{0, 0, 0, 0};
    webkit_web_view_set_background_color(view, &clear);
  }
}

// What a web app may expect of a browser that the engine leaves off: calls (WebRTC; an engine
// built without it, as Debian 12's is, has no RTCPeerConnection whatever this says) and the
// StorageManager API (navigator.storage). The camera and microphone are the site-permission
// rule's, per page (PermissionRequests).
void offer_web_features(WebKitSettings* settings) {
  webkit_settings_set_enable_webrtc(settings, TRUE);
  WebKitFeatureList* features = webkit_settings_get_all_features();
  for (gsize i = 0; i < webkit_feature_list_get_length(features); ++i) {
    WebKitFeature* feature = webkit_feature_list_get(features, i);
    std::string_view name = webkit_feature_get_identifier(feature);
    if (name == "StorageAPI" || name == "StorageAPIEstimate") {
      webkit_settings_set_feature_enabled(settings, feature, TRUE);
    }
  }
  webkit_feature_list_unref(features);
}

}  // namespace

void equip_web_context(WebKitWebContext* context, const std::filesystem::path& extension_folder,
                       App& app) {
  register_app_scheme(context, app.context());
  ask_where_to_save_downloads(context, app);
  load_bridge_extension(context, extension_folder, app);
}

WebKitWebView* make_webview(WebKitWebContext* shared, const std::filesystem::path& extension_folder,
                            App& app, const WindowConfig& config) {
  WebKitWebContext* context = shared;
  if (config.incognito) {
    context = make_ephemeral_web_context();
    equip_web_context(context, extension_folder, app);
  }
  auto* view = WEBKIT_WEB_VIEW(webkit_web_view_new_with_context(context));
  if (context != shared) g_object_unref(context);
  WebKitSettings* settings = webkit_web_view_get_settings(view);
  webkit_settings_set_enable_javascript(settings, !config.javascript_disabled);
  webkit_settings_set_enable_developer_extras(settings, config.devtools.value_or(false));
  if (config.user_agent) webkit_settings_set_user_agent(settings, config.user_agent->c_str());
  offer_web_features(settings);
  apply_background(view, config);
  return view;
}

}  // namespace keel::gtk
