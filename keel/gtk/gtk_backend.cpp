#include "gtk_backend.hpp"

#include <cstdio>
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
#include "content_size.hpp"
#include "context_menus.hpp"
#include "desktop_notifications.hpp"
#include "downloads.hpp"
#include "popup_window.hpp"
#include "single_instance.hpp"
#include "site_permissions/policy.hpp"
#include "testing_hooks.hpp"
#include "web_context.hpp"
#include "window_input.hpp"

namespace keel::gtk {
namespace {

constexpr char kLabelKey[] = "keel-label";
constexpr char kKindKey[] = "keel-window-kind";
constexpr char kWaitingPaintKey[] = "keel-waiting-paint";

testing::WebviewHook webview_hook = nullptr;
testing::AppHook app_hook = nullptr;

const char* label_of(WebKitWebView* view) {
  return static_cast<const char*>(g_object_get_data(G_OBJECT(view), kLabelKey));
}

void apply_geometry(GtkWindow* window, const WindowConfig& config) {
  // GTK sizes are logical pixels: the display's scale factor is applied by GDK.
  gtk_window_set_default_size(window, static_cast<int>(config.width),
                              static_cast<int>(config.height));
  GdkGeometry hints{};
  int mask = 0;
  if (config.min_width || config.min_height) {
    hints.min_width = static_cast<int>(config.min_width.value_or(0));
    hints.min_height = static_cast<int>(config.min_height.value_or(0));
    mask |= GDK_HINT_MIN_SIZE;
  }
  if (config.max_width || config.max_height) {
    hints.max_width = config.max_width ? static_cast<int>(*config.max_width) : G_MAXINT;
    hints.max_height = config.max_height ? static_cast<int>(*config.max_height) : G_MAXINT;
    mask |= GDK_HINT_MAX_SIZE;
  }
  if (mask != 0) set_content_size_limits(window, hints, GdkWindowHints(mask));
  if (config.x && config.y) {
    gtk_window_move(window, static_cast<int>(*config.x), static_cast<int>(*config.y));
  } else if (config.center) {
    gtk_window_set_position(window, GTK_WIN_POS_CENTER);
  }
}

void apply_switches(GtkWindow* window, const WindowConfig& config) {
  gtk_window_set_title(window, config.title.c_str());
  gtk_window_set_resizable(window, config.resizable);
  gtk_window_set_decorated(window, config.decorations);
  gtk_window_set_deletable(window, config.closable);
  gtk_window_set_accept_focus(window, config.focusable);
  gtk_window_set_focus_on_map(window, config.focus);
  gtk_window_set_keep_above(window, config.always_on_top);
  gtk_window_set_keep_below(window, config.always_on_bottom);
  gtk_window_set_skip_taskbar_hint(window, config.skip_taskbar);
  if (config.visible_on_all_workspaces) gtk_window_stick(window);
  if (config.maximized) gtk_window_maximize(window);
  if (config.fullscreen) gtk_window_fullscreen(window);
  if (config.theme) {
    g_object_set(gtk_settings_get_default(), "gtk-application-prefer-dark-theme",
                 *config.theme == Theme::dark, nullptr);
  }
}

void apply_icon(GtkWindow* window, const std::optional<Image>& icon) {
  if (!icon || icon->rgba.size() != size_t{icon->width} * icon->height * 4) return;
  // The pixels are constant data that outlive every window: referenced, not copied.
  GdkPixbuf* pixbuf = gdk_pixbuf_new_from_data(
      icon->rgba.data(), GDK_COLORSPACE_RGB, TRUE, 8, static_cast<int>(icon->width),
      static_cast<int>(icon->height), static_cast<int>(icon->width * 4), nullptr, nullptr);
  gtk_window_set_icon(window, pixbuf);
  g_object_unref(pixbuf);
}

// Until its web view is in, a window shows the colour that the web view shows first, so that
// nothing changes colour when the view arrives. A transparent window paints nothing. Taken off
// once the view is in: a menu bar above the view shows the theme's colour.
void paint_like_its_webview(GtkWindow* window, const WindowConfig& config) {
  if (config.transparent) return;
  Color colour = config.background_color.value_or(Color{255, 255, 255, 255});
  char css[96];
  std::snprintf(css, sizeof css, "window { background-color: rgba(%u, %u, %u, %.3f); }",
                unsigned{colour.red}, unsigned{colour.green}, unsigned{colour.blue},
                colour.alpha / 255.0);
  GtkCssProvider* provider = gtk_css_provider_new();
  gtk_css_provider_load_from_data(provider, css, -1, nullptr);
  gtk_style_context_add_provider(gtk_widget_get_style_context(GTK_WIDGET(window)),
                                 GTK_STYLE_PROVIDER(provider),
                                 GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  g_object_set_data_full(G_OBJECT(window), kWaitingPaintKey, provider, g_object_unref);
}

void stop_painting_like_webview(GtkWindow* window) {
  auto* provider =
      static_cast<GtkStyleProvider*>(g_object_get_data(G_OBJECT(window), kWaitingPaintKey));
  if (!provider) return;
  gtk_style_context_remove_provider(gtk_widget_get_style_context(GTK_WIDGET(window)), provider);
  g_object_set_data(G_OBJECT(window), kWaitingPaintKey, nullptr);
}

WebKitWebView* make_webview(WebKitWebContext* shared, const std::filesystem::path& extension,
                            App& app, const WindowConfig& config) {
  WebKitWebContext* context = shared;
  if (config.incognito) {
    context = make_ephemeral_web_context();
    register_app_scheme(context, app.context());
    load_bridge_extension(context, extension, app);
    ask_where_to_save_downloads(context, app);
  }
  auto* view = WEBKIT_WEB_VIEW(webkit_web_view_new_with_context(context));
  if (context != shared) g_object_unref(context);
  WebKitSettings* settings = webkit_web_view_get_settings(view);
  webkit_settings_set_enable_javascript(settings, !config.javascript_disabled);
  webkit_settings_set_enable_developer_extras(settings, config.devtools.value_or(false));
  if (config.user_agent) webkit_settings_set_user_agent(settings, config.user_agent->c_str());
  if (config.background_color) {
    const auto& c = *config.background_color;
    GdkRGBA rgba{c.red / 255.0, c.green / 255.0, c.blue / 255.0, c.alpha / 255.0};
    webkit_web_view_set_background_color(view, &rgba);
  } else if (config.transparent) {
    GdkRGBA clear{0, 0, 0, 0};
    webkit_web_view_set_background_color(view, &clear);
  }
  return view;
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
  return gtk::forward_to_running_instance(app_.context().config.identifier, [this] {
    if (web_context_) {
      app_.launched_again();
    } else {
      launched_again_early_ = true;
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
  auto folders = app_.engine_folders();
  if (auto* error = std::get_if<Error>(&folders)) return *error;
  engine_folders_ = std::get<engine::EngineFolders>(std::move(folders));
  auto extension = find_bridge_extension();
  if (auto* error = std::get_if<Error>(&extension)) return *error;
  extension_folder_ = std::get<std::filesystem::path>(std::move(extension));
  if (app_hook) app_hook(app_);
  return std::nullopt;
}

void GtkBackend::start_engine() {
  web_context_ = make_web_context(*engine_folders_);
  permission_requests_.emplace(app_.context(), engine_folders_->data);
  permission_requests_->tell_notification_answers(web_context_);
  register_app_scheme(web_context_, app_.context());
  ask_where_to_save_downloads(web_context_, app_);
  load_bridge_extension(web_context_, extension_folder_, app_);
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
  if (std::exchange(launched_again_early_, false)) app_.launched_again();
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
  auto* window = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  apply_geometry(window, config);
  apply_switches(window, config);
  apply_icon(window, app_.context().default_window_icon);
  if (config.transparent) {
    GdkScreen* screen = gtk_widget_get_screen(GTK_WIDGET(window));
    if (GdkVisual* visual = gdk_screen_get_rgba_visual(screen)) {
      gtk_widget_set_visual(GTK_WIDGET(window), visual);
    }
    gtk_widget_set_app_paintable(GTK_WIDGET(window), TRUE);
  }

  paint_like_its_webview(window, config);
  // Only defined windows keep the program running; popups close with their opener's window.
  app_.window_opened();
  g_signal_connect_swapped(window, "destroy", G_CALLBACK(+[](App* app) { app->window_closed(); }),
                           &app_);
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
  connect_bridge(view, app_.bridge(), label, label, kind);
  error_pages_.watch(view);
  show_notifications_on_desktop(view, app_.context().config.identifier);
  trim_context_menus(view);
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
  // A page's listeners, resources and channels go when another document replaces it.
  g_signal_connect(view, "load-changed",
                   G_CALLBACK(+[](WebKitWebView* view, WebKitLoadEvent event, App* app) {
                     if (event != WEBKIT_LOAD_COMMITTED) return;
                     app->page_left(label_of(view));
                   }),
                   &app_);
  g_signal_connect(view, "create",
                   G_CALLBACK(+[](WebKitWebView* opener, WebKitNavigationAction*, GtkBackend* self)
                                  -> GtkWidget* { return GTK_WIDGET(self->open_popup(opener)); }),
                   this);
}

WebKitWebView* GtkBackend::open_popup(WebKitWebView* opener) {
  auto kind = static_cast<window::WindowKind>(
      GPOINTER_TO_INT(g_object_get_data(G_OBJECT(opener), kKindKey)));
  if (!window::may_open_popup(kind)) return nullptr;
  std::vector<std::string> taken = shell_ops_.window_labels();
  for (const auto& defined : app_.context().config.app.windows)
    taken.push_back(defined.label);
  // Related: the same web process and session, so the opener and the popup know each other.
  auto* popup = WEBKIT_WEB_VIEW(webkit_web_view_new_with_related_view(opener));
  host(make_popup_window(opener, popup), popup, popup_labels_.next(taken),
       window::WindowKind::popup);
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
