#pragma once

#include <webkit2/webkit2.h>

#include <optional>
#include <string>

#include "keel/context.hpp"
#include "site_permissions/site_permissions.hpp"

namespace keel::gtk {

// Answers what pages ask to use: notifications, camera and microphone for the window's home
// origin as the user answers a prompt, remembered in the program's data folder; everything else
// refused without asking (see site_permissions::decide). Pages of the home origin reach the camera
// and microphone only while the user has not refused both.
class PermissionRequests {
 public:
  // `context` and `answers` must outlive this; `answers` is null when none can be kept, and
  // then nothing is granted.
  PermissionRequests(const Context& context, site_permissions::SitePermissions* answers)
      : context_(context), answers_(answers) {}
  PermissionRequests(const PermissionRequests&) = delete;
  PermissionRequests& operator=(const PermissionRequests&) = delete;

  // New web processes of `web_context` learn who may show notifications.
  void tell_notification_answers(WebKitWebContext* web_context);
  // `home`: the origin of the window's address, if a site's.
  void watch(WebKitWebView* view, std::optional<std::string> home);
  // Told by the backend of each step of a watched view's loads: which document asks, and the
  // camera and microphone setting made before the next one starts.
  void load_changed(WebKitWebView* view, WebKitLoadEvent event);

 private:
  struct Watched;
  gboolean requested(WebKitWebView* view, WebKitPermissionRequest* request);
  void answered(WebKitWebView* view, WebKitPermissionRequest* request, const std::string& origin,
                const site_permissions::Request& asked, std::optional<bool> allowed);
  void enable_media_streams(WebKitWebView* view);

  const Context& context_;
  site_permissions::SitePermissions* answers_;
};

}  // namespace keel::gtk
