/*
 * Turns each notification a web page raises into a GNotification sent through the process's
 * registered GApplication. The desktop id is computed from the engine's id both when sending and
 * when the page closes the notification, so no table of open ones is kept. Activating one runs an
 * application action that in turn activates the application.
 */
#include "desktop_notifications.hpp"

#include "single_instance.hpp"

namespace keel::gtk {
namespace {

// Engine id 7 becomes "keel-7".
std::string id_of(WebKitNotification* notification) {
  return "keel-" + std::to_string(webkit_notification_get_id(notification));
}

constexpr const char* kActivate = "keel-activate";

// Desktops that activate only a notification's own action get one that does what a launch does.
void add_activate_action(GApplication* instance) {
  // Reached for every notification shown, but the action is added only once per application.
  if (g_action_map_lookup_action(G_ACTION_MAP(instance), kActivate)) return;
  GSimpleAction* action = g_simple_action_new(kActivate, nullptr);
  g_signal_connect(action, "activate", G_CALLBACK(+[](GSimpleAction*, GVariant*, gpointer data) {
                     g_application_activate(G_APPLICATION(data));
                   }),
                   instance);
  g_action_map_add_action(G_ACTION_MAP(instance), G_ACTION(action));
  g_object_unref(action);
}

gboolean show(WebKitWebView*, WebKitNotification* notification, const std::string* icon_name) {
  GApplication* instance = registered_instance();
  // Returning TRUE here too keeps the engine's default handler from running, so without an
  // instance the notification is dropped.
  if (!instance) return TRUE;
  add_activate_action(instance);
  const char* title = webkit_notification_get_title(notification);
  GNotification* shown = g_notification_new(title ? title : "");
  if (const char* body = webkit_notification_get_body(notification)) {
    g_notification_set_body(shown, body);
  }
  GIcon* icon = g_themed_icon_new(icon_name->c_str());
  g_notification_set_icon(shown, icon);
  g_object_unref(icon);
  // The "app." prefix refers to the application's own action map, where add_activate_action put
  // the action.
  g_notification_set_default_action(shown, (std::string("app.") + kActivate).c_str());
  g_application_send_notification(instance, id_of(notification).c_str(), shown);
  g_object_unref(shown);
  // The page closes it, or leaves: the desktop withdraws it too.
  g_signal_connect(notification, "closed", G_CALLBACK(+[](WebKitNotification* notification) {
                     if (GApplication* instance = registered_instance()) {
                       g_application_withdraw_notification(instance, id_of(notification).c_str());
                     }
                   }),
                   nullptr);
  return TRUE;
}

}  // namespace

void show_notifications_on_desktop(WebKitWebView* view, const std::string& icon_name) {
  // The handler owns this copy of the name, which is deleted once the handler is disconnected or
  // the view is gone.
  g_signal_connect_data(
      view, "show-notification", G_CALLBACK(show), new std::string(icon_name),
      [](gpointer name, GClosure*) { delete static_cast<std::string*>(name); }, GConnectFlags(0));
}

}  // namespace keel::gtk
