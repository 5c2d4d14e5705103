// The app-local origin as a web view sees it: the start page served by the real engine in a real
// window, and who may read the files from another origin.
#include <gtest/gtest.h>
#include <webkit2/webkit2.h>

#include <chrono>
#include <functional>
#include <string>

#include "app_scheme.hpp"
#include "corvane/assets.hpp"
#include "loopback_server.hpp"

namespace {

using namespace std::chrono_literals;

// Stands in for the shell's command bridge, which this test does not install: it records each
// call and answers as a greeting command would.
constexpr char kBridge[] = R"(
  window.__keel_bridge__ = {
    calls: [],
    invoke(cmd, args) {
      this.calls.push([cmd, args]);
      return Promise.resolve("Hello, " + args.name + "!");
    },
  };)";

const keel::Context& shell_context() {
  static const keel::Context context = [] {
    keel::Context c;
    c.assets = corvane_assets();
    return c;
  }();
  return context;
}

bool spin_until(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  // A periodic wake-up, so that the loop notices the deadline while nothing else happens.
  guint tick = g_timeout_add(
      20, [](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr);
  while (!done() && std::chrono::steady_clock::now() < deadline)
    g_main_context_iteration(nullptr, TRUE);
  g_source_remove(tick);
  return done();
}

// A window with a web view whose context serves the app-local scheme, as the shell's are.
class TestView {
 public:
  explicit TestView(const keel::WindowUrl& created_with) {
    web_context_ = webkit_web_context_new_ephemeral();
    keel::gtk::register_app_scheme(web_context_, shell_context());
    view_ = WEBKIT_WEB_VIEW(webkit_web_view_new_with_context(web_context_));
    keel::gtk::set_creation_origin(view_, created_with);
    WebKitUserScript* bridge =
        webkit_user_script_new(kBridge, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(webkit_web_view_get_user_content_manager(view_), bridge);
    webkit_user_script_unref(bridge);
    g_signal_connect(view_, "load-changed",
                     G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, bool* finished) {
                       if (event == WEBKIT_LOAD_FINISHED) *finished = true;
                     }),
                     &finished_);

    window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(window_), 900, 700);
    gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));
    gtk_widget_show_all(window_);
  }
  ~TestView() {
    gtk_widget_destroy(window_);
    g_object_unref(web_context_);
  }
  TestView(const TestView&) = delete;
  TestView& operator=(const TestView&) = delete;

  // Loads the address and waits until the page and everything it loads have arrived.
  void load(const std::string& uri) {
    finished_ = false;
    webkit_web_view_load_uri(view_, uri.c_str());
    ASSERT_TRUE(spin_until([&] { return finished_; }, 30s)) << uri;
    js("if (document.readyState !== 'complete')"
       "  await new Promise((done) => addEventListener('load', done));"
       "return '';");
  }

  // Runs an async function body in the page; its result as a string, or "error: " + message.
  std::string js(const std::string& body) {
    struct Outcome {
      bool done = false;
      std::string text;
    } outcome;
    webkit_web_view_call_async_javascript_function(
        view_, body.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
        [](GObject* view, GAsyncResult* result, gpointer data) {
          auto* out = static_cast<Outcome*>(data);
          GError* error = nullptr;
          JSCValue* value = webkit_web_view_call_async_javascript_function_finish(
              WEBKIT_WEB_VIEW(view), result, &error);
          if (value) {
            char* text = jsc_value_to_string(value);
            out->text = text;
            g_free(text);
            g_object_unref(value);
          } else {
            out->text = std::string("error: ") + error->message;
            g_error_free(error);
          }
          out->done = true;
        },
        &outcome);
    EXPECT_TRUE(spin_until([&] { return outcome.done; }, 30s)) << body;
    return outcome.text;
  }

  WebKitWebView* view() const { return view_; }

 private:
  WebKitWebContext* web_context_;
  WebKitWebView* view_;
  GtkWidget* window_;
  bool finished_ = false;
};

// The title, whether the stylesheet applies, and each logo: loaded, and its shape.
constexpr char kLook[] =
    "const shape = (i) => i.naturalWidth < i.naturalHeight ? 'tall'"
    "  : i.naturalWidth === i.naturalHeight ? 'square' : 'wide';"
    "return JSON.stringify([document.title,"
    "  getComputedStyle(document.querySelector('.container')).display,"
    "  [...document.images].map((i) => i.src + ' '"
    "    + (i.complete && i.naturalWidth > 0 ? shape(i) : 'broken'))]);";
constexpr char kStyled[] = R"(["Keel App","flex",["keel://localhost/assets/shell.svg tall",)"
                           R"("keel://localhost/assets/javascript.svg square"]])";
constexpr char kUnstyled[] = R"(["Keel App","block",["keel://localhost/assets/shell.svg tall",)"
                             R"("keel://localhost/assets/javascript.svg square"]])";

// Submits the form with the given name and gives back the result paragraph and the calls.
std::string greet(TestView& view, const std::string& name) {
  return view.js(
      "const before = location.href;"
      "document.querySelector('#greet-input').value = " +
      name +
      ";"
      "document.querySelector('#greet-form').requestSubmit();"
      "await new Promise((done) => setTimeout(done, 100));"
      "const msg = document.querySelector('#greet-msg');"
      "return JSON.stringify([msg.textContent, msg.children.length,"
      "  window.__keel_bridge__.calls, location.href === before]);");
}

TEST(AppScheme, ServesTheStartPageWithItsStylesLogosAndScript) {
  TestView view(keel::AppPath{"index.html"});
  view.load("keel://localhost/");
  EXPECT_EQ(view.js(kLook), kStyled);
  EXPECT_EQ(greet(view, "'<b>Ann</b>'"),
            R"(["Hello, <b>Ann</b>!",0,[["greet",{"name":"<b>Ann</b>"}]],true])");

  // The headers reach the page, and the app-local origin may read its own files.
  EXPECT_EQ(view.js("const r = await fetch('/main.js?v=2#top');"
                    "return JSON.stringify([r.status, r.headers.get('content-type'),"
                    "  r.headers.get('access-control-allow-origin')]);"),
            R"([200,"text/javascript","keel://localhost"])");
}

// The stylesheet's relative reference resolves inside the folder and gets the start page back,
// which the engine will not apply as CSS; the absolute references still work.
TEST(AppScheme, PageServedForAFolderPathShowsUnstyled) {
  TestView view(keel::AppPath{"index.html"});
  view.load("keel://localhost/a/b");
  EXPECT_EQ(view.js(kLook), kUnstyled);
  EXPECT_EQ(greet(view, "''"), R"(["Hello, !",0,[["greet",{"name":""}]],true])");

  view.load("keel://localhost/a");
  EXPECT_EQ(view.js(kLook), kStyled);
}

TEST(AppScheme, FollowsTheDesktopsDarkPreference) {
  GtkSettings* settings = gtk_settings_get_default();
  g_object_set(settings, "gtk-application-prefer-dark-theme", TRUE, nullptr);
  {
    TestView view(keel::AppPath{"index.html"});
    view.load("keel://localhost/");
    EXPECT_EQ(view.js("return JSON.stringify([matchMedia('(prefers-color-scheme: dark)').matches,"
                      "  getComputedStyle(document.documentElement).backgroundColor]);"),
              R"x([true,"rgb(47, 47, 47)"])x");
  }
  g_object_set(settings, "gtk-application-prefer-dark-theme", FALSE, nullptr);
}

// Access-Control-Allow-Origin itself is hidden from a cross-origin page; only its effect shows.
constexpr char kFetchScript[] =
    "try {"
    "  const r = await fetch('keel://localhost/main.js');"
    "  return JSON.stringify([r.status, r.headers.get('content-type'),"
    "    (await r.text()).includes('__keel_bridge__')]);"
    "} catch (e) { return 'refused'; }";

TEST(AppScheme, OnlyTheOriginAViewWasCreatedWithMayReadTheFiles) {
  live::LoopbackServer server("<!doctype html><title>remote</title>");
  std::string page = "http://127.0.0.1:" + std::to_string(server.port()) + "/";

  TestView same(*keel::Url::parse(page));
  same.load(page);
  EXPECT_EQ(same.js(kFetchScript), R"([200,"text/javascript",true])");

  // Created for another origin, then showing this page: the engine refuses the response.
  TestView other(*keel::Url::parse("http://localhost:" + std::to_string(server.port()) + "/"));
  other.load(page);
  EXPECT_EQ(other.js(kFetchScript), "refused");
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (!gtk_init_check(nullptr, nullptr)) {
    std::fputs("cannot open the display\n", stderr);
    return 1;
  }
  return RUN_ALL_TESTS();
}
