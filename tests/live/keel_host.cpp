// The program's shell with one window of a chosen label and address, driven by a test over
// stdin and stdout, one JSON object a line.
//
//   keel_host LABEL ADDRESS [PATH FILE]...
//
// ADDRESS is an app-local path ("/index.html") or a URL. Each PATH FILE pair adds FILE to the
// app-local files under PATH, in place of the program's own; without any, the program's own
// files are served. The program's grants, command
// handler and opener plug-in are used as they are. Permission prompts are answered as the test
// says, unless KEEL_HOST_SHOWS_PROMPTS is set: then the shell's own dialog shows.
//
// In:  {"id": 1, "script": "return await ..."}  a function body, run in the main frame of the
//        window's web view, or with "webview": LABEL of that web view (a popup's)
//      {"id": 2, "deliver": {"webview": "main", "frame": 4, "origin": "...", "callback": 3,
//                            "payload": ...}}
//        calls a page callback registered with the bridge, as the event group does
//      {"id": 3, "network": true}
//        the desktop's network monitor reports a change, with the network available or not
//      {"id": 5, "spelling": true}
//        the web view's spell checking: {"enabled": ..., "languages": [those with a dictionary]}
//      {"id": 4, "widget": "NAME"}
//        the widget of that name in any window or menu: {"text": its label's, text field's or
//        menu item's, "shown": ..., "accessible": the name assistive technology reads}, with
//        "title" for a window
//      {"id": 11, "setting": "enable-webrtc"}
//        that boolean setting of the window's web view; null for a name that is none
//      {"id": 6, "choose": "NAME"}
//        chooses the shown menu item of that name as a click does; false when none is shown
//      {"id": 7, "click": "NAME"}  clicks the button of that name in any window of the host
//      {"id": 13, "load": "URI"}  the window's web view goes to URI as a typed address does
//      {"id": 8, "save-as": "/path" or null}
//        the answer of the next save dialog of a download: the path chosen, or none
//      {"id": 9, "permission-answer": true, false or null}
//        the answer of the next permission prompt: allowed, denied, or closed unanswered
//      {"id": 10, "prompts": true}  the questions of the permission prompts so far, in order
//      {"id": 12, "holdings": true}
//        what pages hold in the shell now: {"listeners": n, "resources": n, "channels": n}
// Out: {"id": 1, "ok": true, "value": ...} or {"id": 1, "ok": false, "error": "..."}
//      {"event": "loaded", "uri": "...", "webview": LABEL} whenever a page has finished loading
//      {"event": "context-menu", "entries": ["copy-link-to-clipboard", ...]} for each context
//        menu the shell would show, by its entries' actions; the menu itself is not shown
//      {"event": "save-dialog", "name": "...", "folder": "..."} for each save dialog of a
//        download, answered at once as told by "save-as" (cancelled when it was not told)

#include <brotli/encode.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "config/application_context.hpp"
#include "corvane/assets.hpp"
#include "keel/builder.hpp"
#include "keel/fatal.hpp"
#include "keel/opener.hpp"
#include "src/commands.hpp"
#include "testing_hooks.hpp"

namespace {

// The window's web view, and every web view by label, popups' too.
WebKitWebView* view = nullptr;
std::map<std::string, WebKitWebView*> views;
keel::App* app = nullptr;
std::deque<std::optional<std::string>> save_answers;
std::deque<std::optional<bool>> permission_answers;
nlohmann::json prompts = nlohmann::json::array();

void emit(const nlohmann::json& line) {
  std::cout << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << std::endl;
}

void on_script_done(GObject* source, GAsyncResult* result, gpointer data) {
  auto id = reinterpret_cast<intptr_t>(data);
  GError* error = nullptr;
  JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source),
                                                                          result, &error);
  if (!value) {
    emit({{"id", id}, {"ok", false}, {"error", error->message}});
    g_error_free(error);
    return;
  }
  char* json = jsc_value_is_undefined(value) ? nullptr : jsc_value_to_json(value, 0);
  emit({{"id", id}, {"ok", true}, {"value", json ? nlohmann::json::parse(json) : nullptr}});
  g_free(json);
  g_object_unref(value);
}

GtkWidget* widget_named(GtkWidget* widget, const std::string& name) {
  if (name == gtk_widget_get_name(widget)) return widget;
  if (!GTK_IS_CONTAINER(widget)) return nullptr;
  // Every child, the ones a widget makes for itself too.
  struct Search {
    const std::string& name;
    GtkWidget* found = nullptr;
  } search{name};
  gtk_container_forall(
      GTK_CONTAINER(widget),
      [](GtkWidget* child, gpointer data) {
        auto* search = static_cast<Search*>(data);
        if (!search->found) search->found = widget_named(child, search->name);
      },
      &search);
  return search.found;
}

// In the window and in the menus it pops up, which are windows of their own.
GtkWidget* widget_anywhere(const std::string& name) {
  GtkWidget* found = nullptr;
  GList* windows = gtk_window_list_toplevels();
  for (GList* at = windows; at && !found; at = at->next)
    found = widget_named(GTK_WIDGET(at->data), name);
  g_list_free(windows);
  return found;
}

nlohmann::json widget_state(const std::string& name) {
  GtkWidget* widget = widget_anywhere(name);
  if (!widget) return nullptr;
  std::string text;
  if (GTK_IS_LABEL(widget)) {
    text = gtk_label_get_text(GTK_LABEL(widget));
  } else if (GTK_IS_ENTRY(widget)) {
    text = gtk_entry_get_text(GTK_ENTRY(widget));
  } else if (GTK_IS_MENU_ITEM(widget)) {
    const char* label = gtk_menu_item_get_label(GTK_MENU_ITEM(widget));
    text = label ? label : "";
  } else if (GTK_IS_MESSAGE_DIALOG(widget)) {
    char* message = nullptr;
    g_object_get(widget, "text", &message, nullptr);
    text = message ? message : "";
    g_free(message);
  }
  const char* accessible = atk_object_get_name(gtk_widget_get_accessible(widget));
  nlohmann::json state{{"text", text},
                       {"shown", bool(gtk_widget_get_mapped(widget))},
                       {"accessible", accessible ? accessible : ""}};
  if (GTK_IS_WINDOW(widget)) {
    const char* title = gtk_window_get_title(GTK_WINDOW(widget));
    state["title"] = title ? title : "";
  }
  return state;
}

nlohmann::json setting(const std::string& name) {
  WebKitSettings* settings = webkit_web_view_get_settings(view);
  GParamSpec* spec = g_object_class_find_property(G_OBJECT_GET_CLASS(settings), name.c_str());
  if (!spec || spec->value_type != G_TYPE_BOOLEAN) return nullptr;
  gboolean value = FALSE;
  g_object_get(settings, name.c_str(), &value, nullptr);
  return bool(value);
}

bool choose_menu_item(const std::string& name) {
  GtkWidget* item = widget_anywhere(name);
  if (!item || !GTK_IS_MENU_ITEM(item) || !gtk_widget_get_mapped(item)) return false;
  // As a click does: the menu closes, then the item is activated.
  gtk_menu_shell_activate_item(GTK_MENU_SHELL(gtk_widget_get_parent(item)), item, TRUE);
  return true;
}

std::optional<bool> answer_permission_prompt(const std::string& question, const std::string&) {
  prompts.push_back(question);
  if (permission_answers.empty()) return std::nullopt;
  auto answer = permission_answers.front();
  permission_answers.pop_front();
  return answer;
}

std::optional<std::string> answer_save_dialog(const std::string& name, const std::string& folder) {
  emit({{"event", "save-dialog"}, {"name", name}, {"folder", folder}});
  if (save_answers.empty()) return std::nullopt;
  auto answer = save_answers.front();
  save_answers.pop_front();
  return answer;
}

}  // namespace

// Friend of the app, for this host alone.
struct keel::testing::AppTables {
  static nlohmann::json read(App& app) {
    return {{"listeners", app.events_.size()},
            {"resources", app.resources_.size()},
            {"channels", app.channels_.size()}};
  }
};

namespace {

gboolean on_stdin(GIOChannel* channel, GIOCondition, gpointer) {
  char* line = nullptr;
  gsize length = 0;
  if (g_io_channel_read_line(channel, &line, &length, nullptr, nullptr) != G_IO_STATUS_NORMAL) {
    std::exit(0);  // the test has gone
  }
  auto request = nlohmann::json::parse(line);
  g_free(line);
  if (request.contains("deliver")) {
    const auto& deliver = request["deliver"];
    keel::bridge::Caller listener{deliver["webview"].get<std::string>(),
                                  deliver["frame"].get<uint64_t>(),
                                  deliver["origin"].get<std::string>()};
    bool delivered =
        app->deliver_to_webview(listener, deliver["callback"].get<uint64_t>(), deliver["payload"]);
    emit({{"id", request["id"]}, {"ok", true}, {"value", delivered}});
    return G_SOURCE_CONTINUE;
  }
  if (request.contains("holdings")) {
    emit({{"id", request["id"]}, {"ok", true}, {"value", keel::testing::AppTables::read(*app)}});
    return G_SOURCE_CONTINUE;
  }
  if (request.contains("network")) {
    // The monitor's own signal, so the shell runs exactly what a real change runs.
    g_signal_emit_by_name(g_network_monitor_get_default(), "network-changed",
                          gboolean(request["network"].get<bool>()));
    emit({{"id", request["id"]}, {"ok", true}, {"value", nullptr}});
    return G_SOURCE_CONTINUE;
  }
  if (request.contains("spelling")) {
    WebKitWebContext* context = webkit_web_view_get_context(view);
    nlohmann::json languages = nlohmann::json::array();
    if (auto* loaded = webkit_web_context_get_spell_checking_languages(context)) {
      for (auto* language = loaded; *language; ++language)
        languages.push_back(*language);
    }
    emit({{"id", request["id"]},
          {"ok", true},
          {"value",
           {{"enabled", bool(webkit_web_context_get_spell_checking_enabled(context))},
            {"languages", languages}}}});
    return G_SOURCE_CONTINUE;
  }
  if (request.contains("click")) {
    GtkWidget* button = widget_anywhere(request["click"].get<std::string>());
    if (button && GTK_IS_BUTTON(button)) gtk_button_clicked(GTK_BUTTON(button));
    emit({{"id", request["id"]}, {"ok", true}, {"value", button != nullptr}});
    return G_SOURCE_CONTINUE;
  }
  if (request.contains("load")) {
    webkit_web_view_load_uri(view, request["load"].get<std::string>().c_str());
    emit({{"id", request["id"]}, {"ok", true}, {"value", nullptr}});
    return G_SOURCE_CONTINUE;
  }
  if (request.contains("save-as")) {
    const auto& answer = request["save-as"];
    save_answers.push_back(answer.is_string() ? std::optional(answer.get<std::string>())
                                              : std::nullopt);
    emit({{"id", request["id"]}, {"ok", true}, {"value", nullptr}});
    return G_SOURCE_CONTINUE;
  }
  if (request.contains("permission-answer")) {
    const auto& answer = request["permission-answer"];
    permission_answers.push_back(answer.is_boolean() ? std::optional(answer.get<bool>())
                                                     : std::nullopt);
    emit({{"id", request["id"]}, {"ok", true}, {"value", nullptr}});
    return G_SOURCE_CONTINUE;
  }
  if (request.contains("prompts")) {
    emit({{"id", request["id"]}, {"ok", true}, {"value", prompts}});
    return G_SOURCE_CONTINUE;
  }
  if (request.contains("widget")) {
    emit({{"id", request["id"]},
          {"ok", true},
          {"value", widget_state(request["widget"].get<std::string>())}});
    return G_SOURCE_CONTINUE;
  }
  if (request.contains("setting")) {
    emit({{"id", request["id"]},
          {"ok", true},
          {"value", setting(request["setting"].get<std::string>())}});
    return G_SOURCE_CONTINUE;
  }
  if (request.contains("choose")) {
    emit({{"id", request["id"]},
          {"ok", true},
          {"value", choose_menu_item(request["choose"].get<std::string>())}});
    return G_SOURCE_CONTINUE;
  }
  auto script = request["script"].get<std::string>();
  WebKitWebView* target = view;
  if (request.contains("webview")) {
    auto found = views.find(request["webview"].get<std::string>());
    if (found == views.end()) {
      emit({{"id", request["id"]}, {"ok", false}, {"error", "no such web view"}});
      return G_SOURCE_CONTINUE;
    }
    target = found->second;
  }
  webkit_web_view_call_async_javascript_function(
      target, script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr, nullptr,
      nullptr, on_script_done, reinterpret_cast<gpointer>(request["id"].get<intptr_t>()));
  return G_SOURCE_CONTINUE;
}

void on_webview(WebKitWebView* created, const std::string& label) {
  views[label] = created;
  auto* kept_label = new std::string(label);
  g_object_set_data_full(G_OBJECT(created), "keel-host-label", kept_label,
                         [](gpointer label) { delete static_cast<std::string*>(label); });
  g_signal_connect(created, "destroy",
                   G_CALLBACK(+[](WebKitWebView*, std::string* label) { views.erase(*label); }),
                   kept_label);
  g_signal_connect(
      created, "load-changed",
      G_CALLBACK(+[](WebKitWebView* v, WebKitLoadEvent event, std::string* label) {
        if (event == WEBKIT_LOAD_FINISHED) {
          emit({{"event", "loaded"}, {"uri", webkit_web_view_get_uri(v)}, {"webview", *label}});
        }
      }),
      kept_label);
  // The window's own web view comes first; the rest are popups.
  if (view) return;
  view = created;
  // Xvfb has no camera or microphone: the engine's stand-ins answer for them.
  webkit_settings_set_enable_mock_capture_devices(webkit_web_view_get_settings(view), TRUE);
  // After the shell's own handler, which has trimmed the menu by then.
  g_signal_connect(
      view, "context-menu", G_CALLBACK(+[](WebKitWebView*, WebKitContextMenu* menu) -> gboolean {
        auto* actions = G_ENUM_CLASS(g_type_class_ref(WEBKIT_TYPE_CONTEXT_MENU_ACTION));
        nlohmann::json entries = nlohmann::json::array();
        for (GList* at = webkit_context_menu_get_items(menu); at; at = at->next) {
          auto action =
              webkit_context_menu_item_get_stock_action(WEBKIT_CONTEXT_MENU_ITEM(at->data));
          GEnumValue* value = g_enum_get_value(actions, action);
          entries.push_back(value ? value->value_nick : "?");
        }
        g_type_class_unref(actions);
        emit({{"event", "context-menu"}, {"entries", entries}});
        return TRUE;
      }),
      nullptr);
  GIOChannel* in = g_io_channel_unix_new(0);
  g_io_add_watch(in, GIOCondition(G_IO_IN | G_IO_HUP), on_stdin, nullptr);
}

struct TestFiles {
  std::deque<std::string> keys;
  std::deque<std::vector<uint8_t>> bodies;
  std::vector<keel::Asset> assets;
};

std::vector<uint8_t> compress(const std::string& text) {
  std::vector<uint8_t> out(BrotliEncoderMaxCompressedSize(text.size()) + 16);
  size_t size = out.size();
  if (!BrotliEncoderCompress(BROTLI_DEFAULT_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_TEXT,
                             text.size(), reinterpret_cast<const uint8_t*>(text.data()), &size,
                             out.data())) {
    keel::fatal("cannot compress a test file");
  }
  out.resize(size);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  // How the page's bridge channel is answered: "--channel=late" (after a while) or
  // "--channel=none" (no socket); first, before the other arguments.
  if (argc > 1 && std::string_view(argv[1]).starts_with("--channel=")) {
    std::string_view how = std::string_view(argv[1]).substr(10);
    keel::gtk::testing::set_channel_answer({.delay_ms = 300, .with_socket = how != "none"});
    --argc;
    ++argv;
  }
  if (argc < 3 || argc % 2 == 0) {
    std::fputs("usage: keel_host [--channel=late|none] LABEL ADDRESS [PATH FILE]...\n", stderr);
    return 2;
  }
  static TestFiles files;
  for (int i = 3; i + 1 < argc; i += 2) {
    std::ifstream in(argv[i + 1], std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    files.keys.emplace_back(argv[i]);
    files.bodies.push_back(compress(text.str()));
    files.assets.push_back({files.keys.back(), files.bodies.back()});
  }

  keel::Context context = corvane::build_application_context(
      files.assets.empty() ? corvane_assets() : keel::AssetStore(files.assets, {}, {}));
  keel::WindowConfig window = context.config.app.windows.front();
  window.label = argv[1];
  std::string address = argv[2];
  if (address.starts_with("/")) {
    window.url = keel::AppPath{address};
  } else if (auto url = keel::Url::parse(address)) {
    window.url = *url;
  } else {
    keel::fatal("not a URL: " + address);
  }
  context.config.app.windows = {window};
  // Test pages run the test's scripts; the program's policy is for its own files.
  context.config.app.security.csp.reset();

  keel::gtk::testing::set_webview_hook(on_webview);
  keel::gtk::testing::set_save_dialog_hook(answer_save_dialog);
  // The shell's own prompt, for a test that looks at it; answered by the test otherwise.
  if (!std::getenv("KEEL_HOST_SHOWS_PROMPTS")) {
    keel::gtk::testing::set_permission_prompt_hook(answer_permission_prompt);
  }
  keel::gtk::testing::set_app_hook([](keel::App& running) { app = &running; });
  keel::Builder builder;
  builder.plugin(keel::make_opener_plugin());
  builder.invoke_handler(&corvane::dispatch_command);
  keel::Error error = std::move(builder).run(std::move(context));
  keel::fatal("running the test host failed: " + error.description);
}
