/*
 * Checks the context that corvane::build_application_context returns, first with the product's
 * settings and then with deliberately bad ones. The first test turns each setting into text, so
 * that values of unlike types fit one table of actual and expected strings, and then checks the
 * window icons by address instead of by content. The parameterised test builds the context on a
 * thread of its own with one unusable setting, and looks for the reason in what was written to
 * stderr. The two share no state; each builds its own context.
 */
#include "config/application_context.hpp"

#include <gtest/gtest.h>

#include <sstream>

#include "corvane/window_icon.hpp"
#include "keel/thread.hpp"

namespace {

// Gives a value of almost any setting type one readable form, chosen at compile time by the first
// branch that fits. An optional is unwrapped by calling text again, so an optional holding the
// number 380 becomes "set: 380", one holding true becomes "set: on", and an empty one becomes "not
// set".
template <typename T>
std::string text(const T& value) {
  // This has to come before the stream branch, which would print a bool as 1 or 0 instead of on or
  // off.
  if constexpr (std::is_same_v<T, bool>) {
    return value ? "on" : "off";
  } else if constexpr (requires { value.has_value(); }) {
    // The prefix keeps an optional that holds a value distinct from a plain value: a version typed
    // as a bare string would give "1.0.0" and fail its row.
    return value ? "set: " + text(*value) : "not set";
  } else if constexpr (requires { std::string(value); }) {
    return std::string(value);
  } else {
    // Numbers end up here. The default stream format drops a trailing fraction of zero, so a width
    // of 1100.0 reads "1100".
    std::ostringstream out;
    out << value;
    return out.str();
  }
}

// The compiled-in configuration, row by row, as the product defines it.
TEST(ApplicationContext, HoldsTheConfiguredValues) {
  keel::Context context = corvane::build_application_context({});
  const auto& config = context.config;
  // Stops the test here if the count is wrong, because front() on an empty list is undefined.
  ASSERT_EQ(config.app.windows.size(), 1u);
  const auto& window = config.app.windows.front();
  // get_if gives null when the window's address is held as another alternative. The assertion
  // after it ends the test before the rows read through the pointer.
  const auto* home = std::get_if<keel::Url>(&window.url);
  ASSERT_NE(home, nullptr) << "the main window opens an external address";
  // The identifier and home URL rows take their expected text from these settings, so they check
  // that the values are carried over. Most other rows state the expected text outright, so a
  // deliberate change to the product has to be made there too.
  const auto& settings = corvane::build_settings();

  // Both texts are owned strings, so the temporaries built in the rows outlive the initialiser.
  // Some rows fold several flags into one: the buttons row joins them with &&, so a single
  // disabled button turns it "off", while the always-on-top row uses ||, so either flag turns it
  // "on". The size rows join two texts with "x", which is how two optionals come to read "set:
  // 380xset: 560".
  struct Row {
    const char* setting;
    std::string actual, expected;
  } rows[] = {
      {"product name", text(config.product_name), "set: Corvane"},
      {"version", text(config.version), "set: 1.0.0"},
      {"identifier", config.identifier, std::string(settings.identifier)},
      {"identifier ends with corvane", text(config.identifier.ends_with(".corvane")), "on"},
      {"executable name", text(config.main_binary_name), "not set"},
      {"label", window.label, "main"},
      {"created at start", text(window.create), "on"},
      {"home URL", std::string(home->href()), std::string(settings.home_url)},
      {"home scheme", std::string(home->protocol()), "https:"},
      {"home path", std::string(home->pathname()), "/corvane/"},
      {"title", window.title, "Corvane"},
      {"size", text(window.width) + "x" + text(window.height), "1100x800"},
      {"min size", text(window.min_width) + "x" + text(window.min_height), "set: 380xset: 560"},
      {"max size", text(window.max_width) + "x" + text(window.max_height), "not setxnot set"},
      {"position", text(window.x) + "," + text(window.y), "not set,not set"},
      {"centred", text(window.center), "on"},
      {"prevent overflow", text(window.prevent_overflow), "not set"},
      {"resizable", text(window.resizable), "on"},
      {"buttons", text(window.maximizable && window.minimizable && window.closable), "on"},
      {"fullscreen", text(window.fullscreen), "off"},
      {"maximized", text(window.maximized), "off"},
      {"visible", text(window.visible), "on"},
      {"focus", text(window.focus), "on"},
      {"focusable", text(window.focusable), "on"},
      {"decorations", text(window.decorations), "on"},
      {"shadow", text(window.shadow), "on"},
      {"transparent", text(window.transparent), "off"},
      {"background colour", text(window.background_color.has_value()), "off"},
      {"always on top / bottom", text(window.always_on_top || window.always_on_bottom), "off"},
      {"all workspaces", text(window.visible_on_all_workspaces), "off"},
      {"content protected", text(window.content_protected), "off"},
      {"skip taskbar", text(window.skip_taskbar), "off"},
      {"title bar", text(window.title_bar_style == keel::TitleBarStyle::visible), "on"},
      {"theme", text(window.theme.has_value()), "off"},
      {"class name", text(window.window_class_name), "not set"},
      {"parent", text(window.parent), "not set"},
      {"effects", text(window.window_effects.has_value()), "off"},
      {"drag and drop", text(window.drag_drop_enabled), "on"},
      {"user agent", text(window.user_agent), "not set"},
      {"browser args", text(window.additional_browser_args), "not set"},
      {"proxy", text(window.proxy_url.has_value()), "off"},
      {"incognito", text(window.incognito), "off"},
      {"zoom hotkeys", text(window.zoom_hotkeys_enabled), "off"},
      {"extensions", text(window.browser_extensions_enabled), "off"},
      {"https scheme", text(window.use_https_scheme), "off"},
      {"devtools", text(window.devtools), "not set"},
      {"throttling", text(window.background_throttling.has_value()), "off"},
      {"scripts disabled", text(window.javascript_disabled), "off"},
      {"autofill", text(window.general_autofill), "on"},
      {"data folder", text(window.data_directory), "not set"},
      {"scroll bars", text(window.scroll_bar_style == keel::ScrollBarStyle::standard), "on"},
      {"link previews", text(window.allow_link_preview), "on"},
      {"csp", text(config.app.security.csp), "not set"},
      {"dev csp", text(config.app.security.dev_csp), "not set"},
      {"csp modification allowed", text(!config.app.security.forbid_csp_modification), "on"},
      {"freeze prototype", text(config.app.security.freeze_prototype), "off"},
      {"asset protocol", text(config.app.security.asset_protocol.enabled), "off"},
      {"asset scope empty", text(config.app.security.asset_protocol.scope.empty()), "on"},
      {"direct pattern", text(config.app.security.pattern == keel::PagePattern::direct), "on"},
      {"capabilities", text(config.app.security.capabilities.size()), "0"},
      {"headers", text(config.app.security.headers.has_value()), "off"},
      {"tray", text(config.app.tray_icon.has_value()), "off"},
      {"global API", text(config.app.with_global_api), "off"},
      {"global API scripts", text(context.global_api_scripts.has_value()), "off"},
      {"frontend folder", text(std::get<keel::FrontendFolder>(config.build.frontend.value()).path),
       "../src"},
      {"dev url", text(config.build.dev_url.has_value()), "off"},
      {"before commands",
       text(config.build.before_dev_command || config.build.before_build_command ||
            config.build.before_bundle_command),
       "off"},
      {"remove unused commands", text(config.build.remove_unused_commands), "off"},
      {"packaging", text(config.bundle.active), "on"},
      {"icons",
       [&] {
         // Each name is closed with a semicolon, so a missing, added or reordered icon changes the
         // joined text and fails the row.
         std::string all;
         for (const auto& icon : config.bundle.icons)
           all += icon + ";";
         return all;
       }(),
       "icons/32x32.png;icons/128x128.png;icons/128x128@2x.png;icons/icon.icns;icons/icon.ico;"},
      {"fixed runtime",
       text(config.bundle.web_engine_install.kind == keel::WebEngineInstall::Kind::fixed_runtime),
       "off"},
      // The program knows it is the Debian package's copy by where that package installs it.
      {"packaged executables",
       [&] {
         // Joined the same way, with the bundle type and the path in one entry, so a right path
         // under the wrong type still fails.
         std::string all;
         for (const auto& packaged : config.bundle.packaged_executables)
           all += packaged.bundle_type + " at " + packaged.path + ";";
         return all;
       }(),
       "deb at /usr/bin/corvane;"},
      {"plugin settings", text(config.plugins.size()), "0"},
      {"app icon", text(context.app_icon.has_value()), "off"},
      {"granted command keys", text(context.grants.allowed.size()), "94"},
      {"opener scope", text(context.grants.plugin_scopes.contains("opener")), "on"},
      {"package name", context.package.name, "Corvane"},
      {"package version", context.package.version.to_string(), "1.0.0"},
      {"authors", context.package.authors, "you"},
      {"package", context.package.package_name, "corvane-app"},
  };
  // EXPECT instead of ASSERT lets one run report every row that differs, each under its setting's
  // name.
  for (const auto& row : rows)
    EXPECT_EQ(row.actual, row.expected) << row.setting;
  EXPECT_FALSE(context.package.description.empty());

  // The icon's pixels are referenced where the program keeps them, never copied.
  ASSERT_TRUE(context.default_window_icon);
  // Compares the addresses, not the bytes: an identical copy of the pixels elsewhere in memory
  // would fail.
  EXPECT_EQ(context.default_window_icon->rgba.data(), corvane_window_icon().rgba.data());
  // 32 x 32 pixels of 4 bytes each make 4096.
  EXPECT_EQ(context.default_window_icon->rgba.size(), 4096u);
  EXPECT_EQ(context.default_window_icon->width, 32u);
  auto sizes = corvane_window_icon_sizes();
  // The loop below uses one index for both lists, so their lengths must agree before it runs.
  ASSERT_EQ(context.window_icon_sizes.size(), sizes.size());
  for (size_t i = 0; i < sizes.size(); ++i)
    EXPECT_EQ(context.window_icon_sizes[i].rgba.data(), sizes[i].rgba.data()) << i;
}

// One unusable configuration and the piece of the report that it must cause.
struct BadSetting {
  // Becomes the last part of the test's name, so it must be unique among the cases and hold only
  // letters, digits and underscores.
  const char* name;
  // The cases fill this by position, so reordering the fields of BuildSettings would silently put
  // the strings in the wrong places.
  corvane::BuildSettings settings;
  const char* message;
};

// Holds no state of its own; it only ties the BadSetting parameter to the test.
class ApplicationContextFailure : public ::testing::TestWithParam<BadSetting> {};

// Inside its thread a failure ends that thread after the report; start-up sees the failure.
TEST_P(ApplicationContextFailure, EndsTheContextThreadWithAReport) {
  // Capturing must begin before the thread starts, or the report would go to the real stderr and
  // the search below would find nothing.
  testing::internal::CaptureStderr();
  // The lambda needs no capture because GetParam is a static member, and the parameter stays in
  // place while the thread runs.
  auto run = keel::run_on_thread(
      "context", 8 << 20, [] { corvane::build_application_context({}, GetParam().settings); });
  // Ends the capture and takes the text before any expectation is checked, so stderr is restored
  // whatever the outcome.
  std::string report = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(run.failed);
  // Looks for a fragment only, so the rest of the report may change freely; on a mismatch the
  // whole report is printed.
  EXPECT_NE(report.find(GetParam().message), std::string::npos) << report;
}

// Each case spoils one setting and keeps the others well formed, so the expected message can only
// be about that one: a space in the host, an address with no scheme, a leading "v", and a version
// with two numbers instead of three. The closing lambda names the tests, giving for example
// Settings/ApplicationContextFailure.EndsTheContextThreadWithAReport/version_short.
INSTANTIATE_TEST_SUITE_P(
    Settings, ApplicationContextFailure,
    ::testing::Values(
        BadSetting{"host_with_space",
                   {"https://bad host/corvane/", "1.0.0", "dev.corvane.corvane", "m", ""},
                   "is not a valid URL"},
        BadSetting{"relative_url",
                   {"/corvane/", "1.0.0", "dev.corvane.corvane", "m", ""},
                   "is not a valid URL"},
        BadSetting{"version_with_v",
                   {"https://app.corvane.dev/corvane/", "v1.0.0", "dev.corvane.corvane", "m", ""},
                   "is not a semantic version"},
        BadSetting{"version_short",
                   {"https://app.corvane.dev/corvane/", "1.0", "dev.corvane.corvane", "m", ""},
                   "is not a semantic version"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
