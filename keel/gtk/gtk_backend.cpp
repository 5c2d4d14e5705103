#include "gtk_backend.hpp"

#include <array>
#include <memory>
#include <string>
#include <utility>

#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif

#include "app_scheme.hpp"
#include "assets/window_url.hpp"
#include "bridge/bridge_script.hpp"
#include "bridge_protocol.hpp"
#include "bridge_transport.hpp"
#include "context_menus.hpp"
#include "desktop_color_scheme.hpp"
#include "desktop_notifications.hpp"
#include "engine/storage.hpp"
#include "gtk_window.hpp"
#include "navigation_policy.hpp"
#include "popup_window.hpp"
#include "single_instance.hpp"
#include "site_permissions/policy.hpp"
#include "testing_hooks.hpp"
#include "web_context.hpp"
#include "webview_setup.hpp"
#include "window_input.hpp"

namespace keel::gtk {
namespace {

constexpr char kLabelKey[] = "keel-label";
constexpr char kKindKey[] = "keel-window-kind";

testing::WebviewHook webview_hook = nullptr;
testing::AppHook app_hook = nullptr;

const char* label_of(WebKitWebView* view) {
  return static_cast<const char*>(g_object_get_data(G_OBJECT(view), kLabelKey));
}

// A delivery on its way to the web process, for the listener's owner.
struct Delivery {
  App* app;
  bridge::Caller listener;
};

void on_callback_run(GObject* view, GAsyncResult* result, gpointer data) {
  std::unique_ptr<Delivery> delivery(static_cast<Delivery*>(data));
  WebKitUserMessage* answer =
      webkit_web_view_send_message_to_page_finish(WEBKIT_WEB_VIEW(view), result, nullptr);
  gboolean ran = FALSE;
  if (answer && g_strcmp0(webkit_user_message_get_name(answer), protocol::kCallbackRun) == 0) {
    GVariant* params = webkit_user_message_get_parameters(answer);
    if (params && g_variant_is_of_type(params, G_VARIANT_TYPE(protocol::kCallbackRunType))) {
      g_variant_get(params, protocol::kCallbackRunType, &ran);
    }
  }
  g_clear_object(&answer);
  // An unanswered delivery means the same: its web process or its page is gone.
  if (!ran) delivery->app->caller_left(delivery->listener);
}

}  // namespace

void testing::set_webview_hook(WebviewHook hook) {
  webview_hook = hook;
}

void testing::set_app_hook(AppHook hook) {
  app_hook = hook;
}

bool GtkBackend::forward_to_running_instance() {
  return gtk::forward_to_running_instance(app_.context().config.identifier, [this](Launch launch) {
    if (web_context_) {
      answer_launch(launch, [this] { app_.launched_again(); });
    } else {
      early_launches_.push_back(std::move(launch));
    }
  });
}

std::span<const WindowFeature> GtkBackend::window_features() const {
  // Carried out by apply_switches, paint_like_its_webview and make_webview.
  static constexpr WindowFeature kCarriedOut[] = {WindowFeature::fullscreen,
                                                  WindowFeature::focusable,
                                                  WindowFeature::always_on_bottom,
                                                  WindowFeature::visible_on_all_workspaces,
                                                  WindowFeature::theme,
                                                  WindowFeature::transparent,
                                                  WindowFeature::background_color,
                                                  WindowFeature::user_agent,
                                                  WindowFeature::incognito};
  return kCarriedOut;
}

void GtkBackend::bring_forward(std::string_view window_label) {
  auto found = webviews_.find(window_label);
  if (found == webviews_.end()) return;
  auto* window = GTK_WINDOW(gtk_widget_get_toplevel(GTK_WIDGET(found->second)));
  guint32 time = GDK_CURRENT_TIME;
#ifdef GDK_WINDOWING_X11
  // The launch is the user's latest action, though it reached this process from another: a
  // window manager that prevents focus stealing judges the request by this time.
  GdkWindow* native = gtk_widget_get_window(GTK_WIDGET(window));
  if (native && GDK_IS_X11_WINDOW(native)) time = gdk_x11_get_server_time(native);
#endif
  gtk_window_present_with_time(window, time);
}

std::optional<Error> GtkBackend::create_event_loop() {
  // The window class and icon name are the identifier, which the desktop entry refers to.
  const auto& identifier = app_.context().config.identifier;
  g_set_prgname(identifier.c_str());
  if (!gtk_init_check(nullptr, nullptr)) {
    return Error{"failed to initialise GTK: cannot open the display"};
  }
  // After initialisation, which would otherwise set a capitalised class.
  gdk_set_program_class(identifier.c_str());
  gtk_window_set_default_icon_name(identifier.c_str());
  follow_desktop_color_scheme(app_.context().config.app.windows);
  auto folders = app_.engine_folders();
  if (auto* error = std::get_if<Error>(&folders)) return *error;
  engine_folders_ = std::get<engine::EngineFolders>(std::move(folders));
  std::array<std::string, 2> kept{engine_folders_->data, engine_folders_->cache};
  if (auto error = engine::check_storage(kept)) return *error;
  if (auto error = sandbox_cannot_start()) return *error;
  auto extension = find_bridge_extension();
  if (auto* error = std::get_if<Error>(&extension)) return *error;
  extension_folder_ = std::get<std::filesystem::path>(std::move(extension));
  if (app_hook) app_hook(app_);
  return std::nullopt;
}

void GtkBackend::start_engine() {
  web_context_ = make_web_context(*engine_folders_);
  permission_requests_.emplace(app_.context(), app_.site_permissions());
  permission_requests_->tell_notification_answers(web_context_);
  equip_web_context(web_context_, extension_folder_, app_);
}

gboolean GtkBackend::first_frame_drawn(GtkWidget* window, cairo_t*, gpointer self) {
  auto* backend = static_cast<GtkBackend*>(self);
  g_signal_handlers_disconnect_by_func(window, reinterpret_cast<gpointer>(&first_frame_drawn),
                                       self);
  // After the frame has gone to the display, not inside its drawing.
  g_source_remove(backend->engine_start_);
  backend->engine_start_ = g_idle_add_full(
      GDK_PRIORITY_REDRAW + 1,
      [](gpointer self) -> gboolean {
        static_cast<GtkBackend*>(self)->start_engine_and_webviews();
        return G_SOURCE_REMOVE;
      },
      self, nullptr);
  return FALSE;
}

void GtkBackend::wait_for_engine(GtkWindow* window, const WindowConfig& config) {
  auto& waiting = waiting_.emplace_back(WaitingWindow{window, config});
  g_object_add_weak_pointer(G_OBJECT(window), reinterpret_cast<gpointer*>(&waiting.window));
  if (engine_start_ != 0) return;
  // A window the desktop does not show at once (minimised, on another workspace) is not drawn:
  // the engine then starts after a short wait all the same.
  constexpr guint kFirstFrameWaitMs = 100;
  engine_start_ = g_timeout_add(
      config.visible ? kFirstFrameWaitMs : 0,
      [](gpointer self) -> gboolean {
        static_cast<GtkBackend*>(self)->start_engine_and_webviews();
        return G_SOURCE_REMOVE;
      },
      this);
  if (config.visible) g_signal_connect_after(window, "draw", G_CALLBACK(first_frame_drawn), this);
}

void GtkBackend::start_engine_and_webviews() {
  engine_start_ = 0;
  start_engine();
  for (auto& waiting : std::exchange(waiting_, {})) {
    // Closed while the engine was still to start.
    if (!waiting.window) continue;
    g_object_remove_weak_pointer(G_OBJECT(waiting.window),
                                 reinterpret_cast<gpointer*>(&waiting.window));
    g_signal_handlers_disconnect_by_func(waiting.window,
                                         reinterpret_cast<gpointer>(&first_frame_drawn), this);
    show_webview(waiting.window, waiting.config);
  }
  for (const auto& launch : std::exchange(early_launches_, {}))
    answer_launch(launch, [this] { app_.launched_again(); });
}

int GtkBackend::run_loop(std::function<void()> ready) {
  ready_ = std::move(ready);
  g_idle_add_full(
      G_PRIORITY_HIGH_IDLE,
      [](gpointer self) -> gboolean {
        static_cast<GtkBackend*>(self)->ready_();
        return G_SOURCE_REMOVE;
      },
      this, nullptr);
  gtk_main();
  return status_;
}

void GtkBackend::quit_loop(int status) {
  status_ = status;
  gtk_main_quit();
}

std::optional<Error> GtkBackend::create_window(const WindowConfig& config) {
  GtkWindow* window =
      make_window(config, app_.context().default_window_icon, app_.context().window_icon_sizes);
  report_to_app(window, app_, window::WindowKind::defined);
  if (config.visible) {
    gtk_window_present(window);
  }
  // Starting the engine takes longer than anything before it (the display's graphics driver is
  // loaded and set up): the window goes to the display first and gets its web view after.
  gdk_display_flush(gtk_widget_get_display(GTK_WIDGET(window)));
  if (web_context_) {
    show_webview(window, config);
  } else {
    wait_for_engine(window, config);
  }
  return std::nullopt;
}

void GtkBackend::show_webview(GtkWindow* window, const WindowConfig& config) {
  WebKitWebView* view = make_webview(web_context_, extension_folder_, app_, config);
  set_creation_origin(view, config.url);
  // The web process starts with the first load and the rest is set up while it does. Nothing
  // from the page can arrive before this returns to the event loop.
  webkit_web_view_load_uri(view, assets::window_address(config.url).c_str());
  check_spelling_once_loaded(view);
  host(window, view, config.label, window::WindowKind::defined);
  permission_requests_->watch(view, site_permissions::home_origin(config));
  gtk_widget_show(GTK_WIDGET(view));
  stop_painting_like_webview(window);
  // A window gives the keyboard focus to its first widget when shown; this one was shown empty.
  if (!gtk_window_get_focus(window))
    gtk_widget_child_focus(GTK_WIDGET(window), GTK_DIR_TAB_FORWARD);
}

void GtkBackend::host(GtkWindow* window, WebKitWebView* view, const std::string& label,
                      window::WindowKind kind) {
  connect_bridge(view, app_, label, label, kind);
  error_pages_.watch(view);
  show_notifications_on_desktop(view, app_.context().config.identifier);
  trim_context_menus(view);
  keep_top_level_navigations_to_the_rule(view);
  if (webview_hook) webview_hook(view, label);
  add_webview_with_controls(window, view);

  webviews_[label] = view;
  g_object_set_data_full(G_OBJECT(view), kLabelKey, g_strdup(label.c_str()), g_free);
  g_object_set_data(G_OBJECT(view), kKindKey, GINT_TO_POINTER(static_cast<int>(kind)));
  g_signal_connect(view, "destroy", G_CALLBACK(+[](WebKitWebView* view, GtkBackend* self) {
                     const char* label = label_of(view);
                     self->webviews_.erase(label);
                     self->app_.page_left(label);
                   }),
                   this);
  g_signal_connect(view, "load-changed",
                   G_CALLBACK(+[](WebKitWebView* view, WebKitLoadEvent event, GtkBackend* self) {
                     self->load_changed(view, event);
                   }),
                   this);
  g_signal_connect(view, "create",
                   G_CALLBACK(+[](WebKitWebView* opener, WebKitNavigationAction* action,
                                  GtkBackend* self) -> GtkWidget* {
                     return GTK_WIDGET(self->open_popup(
                         opener, webkit_navigation_action_is_user_gesture(action)));
                   }),
                   this);
}

// The one door for a view's loads: a new document committed is told to each that follows the
// page, as keel/win32/webview_host.cpp does on Windows.
void GtkBackend::load_changed(WebKitWebView* view, WebKitLoadEvent event) {
  if (event == WEBKIT_LOAD_COMMITTED) {
    error_pages_.committed(view);
    // A page's listeners, resources and channels go when another document replaces it.
    app_.page_left(label_of(view));
  }
  if (permission_requests_) permission_requests_->load_changed(view, event);
}

WebKitWebView* GtkBackend::open_popup(WebKitWebView* opener, bool by_user) {
  auto kind = static_cast<window::WindowKind>(
      GPOINTER_TO_INT(g_object_get_data(G_OBJECT(opener), kKindKey)));
  if (!window::may_open_popup(kind, by_user)) return nullptr;
  std::string label =
      popup_labels_.next(app_.context().config.app.windows, shell_ops_.window_labels());
  // Related: the same web process and session, so the opener and the popup know each other.
  auto* popup = WEBKIT_WEB_VIEW(webkit_web_view_new_with_related_view(opener));
  GtkWindow* window = make_popup_window(opener, popup);
  report_to_app(window, app_, window::WindowKind::popup);
  host(window, popup, label, window::WindowKind::popup);
  // A popup has no home site of its own: nothing it asks for is granted.
  permission_requests_->watch(popup, std::nullopt);
  return popup;
}

bool GtkBackend::deliver_to_webview(const bridge::Caller& listener, uint64_t callback_id,
                                    const nlohmann::json& payload) {
  auto found = webviews_.find(listener.webview);
  if (found == webviews_.end()) return false;
  std::string script = bridge::callback_script(callback_id, payload);
  auto* message = webkit_user_message_new(
      protocol::kRunCallback, g_variant_new(protocol::kRunCallbackType, guint64{listener.frame},
                                            listener.origin.c_str(), script.c_str()));
  webkit_web_view_send_message_to_page(found->second, message, nullptr, on_callback_run,
                                       new Delivery{&app_, listener});
  return true;
}

}  // namespace keel::gtk
