#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "keel/semver.hpp"
#include "keel/url.hpp"

namespace keel {

struct Color {
  uint8_t red = 0, green = 0, blue = 0, alpha = 255;
};

enum class Theme { light, dark };
enum class TitleBarStyle { visible, transparent, overlay };
enum class ScrollBarStyle { standard, overlay };
enum class BackgroundThrottling { disabled, suspend, throttle };

struct WindowEffects {
  std::vector<std::string> effects;
  std::optional<std::string> state;
  std::optional<double> radius;
  std::optional<Color> color;
};

// A window's address: a path into the asset store on the app-local origin, or an external URL.
struct AppPath {
  std::string path;
};
using WindowUrl = std::variant<AppPath, Url>;

// One window definition; sizes are logical pixels.
struct WindowConfig {
  std::string label = "main";
  bool create = true;
  WindowUrl url = AppPath{"index.html"};
  std::string title;
  double width = 800, height = 600;
  std::optional<double> min_width, min_height, max_width, max_height;
  std::optional<double> x, y;
  bool center = false;
  std::optional<bool> prevent_overflow;
  bool resizable = true;
  bool maximizable = true, minimizable = true, closable = true;
  bool fullscreen = false;
  bool maximized = false;
  bool visible = true;
  bool focus = true;
  bool focusable = true;
  bool decorations = true;
  bool shadow = true;
  bool transparent = false;
  std::optional<Color> background_color;
  bool always_on_top = false;
  bool always_on_bottom = false;
  bool visible_on_all_workspaces = false;
  bool content_protected = false;
  bool skip_taskbar = false;
  TitleBarStyle title_bar_style = TitleBarStyle::visible;
  std::optional<Theme> theme;
  std::optional<std::string> window_class_name;
  std::optional<std::string> parent;
  std::optional<WindowEffects> window_effects;
  bool drag_drop_enabled = true;
  std::optional<std::string> user_agent;
  std::optional<std::string> additional_browser_args;
  std::optional<Url> proxy_url;
  bool incognito = false;
  bool zoom_hotkeys_enabled = false;
  bool browser_extensions_enabled = false;
  bool use_https_scheme = false;
  std::optional<bool> devtools;
  std::optional<BackgroundThrottling> background_throttling;
  bool javascript_disabled = false;
  bool general_autofill = true;
  std::optional<std::string> data_directory;
  ScrollBarStyle scroll_bar_style = ScrollBarStyle::standard;
  // Settings of other desktops, kept so that a definition says everything it means.
  std::optional<double> traffic_light_x, traffic_light_y;
  bool hidden_title = false;
  bool accept_first_mouse = false;
  std::optional<std::string> tabbing_identifier;
  bool disable_input_accessory_view = false;
  std::optional<std::string> data_store_identifier;
  std::optional<std::string> activity_name;
  std::optional<std::string> scene_name;
  bool allow_link_preview = true;
};

struct AssetProtocolConfig {
  bool enabled = false;
  std::vector<std::string> scope;
};

enum class PagePattern { direct, isolated };

struct SecurityConfig {
  std::optional<std::string> csp;
  std::optional<std::string> dev_csp;
  bool forbid_csp_modification = false;
  bool freeze_prototype = false;
  AssetProtocolConfig asset_protocol;
  PagePattern pattern = PagePattern::direct;
  std::vector<std::string> capabilities;
  std::optional<std::map<std::string, std::string>> headers;
};

struct TrayIconConfig {
  std::string icon_path;
};

struct AppConfig {
  std::vector<WindowConfig> windows;
  SecurityConfig security;
  std::optional<TrayIconConfig> tray_icon;
  bool with_global_api = false;
  bool private_platform_api = false;
  bool register_desktop_app_id = false;
};

// Where the front end comes from: a folder whose files become the asset store, or a URL.
struct FrontendFolder {
  std::string path;
};
using FrontendSource = std::variant<FrontendFolder, Url>;

struct BuildConfig {
  std::optional<FrontendSource> frontend;
  std::optional<Url> dev_url;
  std::optional<std::string> before_dev_command;
  std::optional<std::string> before_build_command;
  std::optional<std::string> before_bundle_command;
  std::optional<std::string> runner;
  std::optional<std::vector<std::string>> features;
  std::vector<std::string> additional_watch_folders;
  bool remove_unused_commands = false;
};

// How the Windows web engine is found; only a fixed runtime folder changes start-up.
struct WebEngineInstall {
  enum class Kind {
    download_bootstrapper,
    embed_bootstrapper,
    offline_installer,
    fixed_runtime,
    skip
  };
  Kind kind = Kind::download_bootstrapper;
  std::string fixed_runtime_path;  // with Kind::fixed_runtime: relative to the executable's folder
};

// A package the build makes, and the absolute path at which it installs the executable: running
// from there, the program is that package's ("deb" at "/usr/bin/corvane").
struct PackagedExecutable {
  std::string bundle_type;
  std::string path;
};

struct BundleConfig {
  bool active = false;
  std::vector<std::string> icons;
  WebEngineInstall web_engine_install;
  std::vector<PackagedExecutable> packaged_executables;
};

struct Config {
  std::optional<std::string> product_name;
  std::optional<std::string> version;
  std::string identifier;
  std::optional<std::string> main_binary_name;
  AppConfig app;
  BuildConfig build;
  BundleConfig bundle;
  std::map<std::string, nlohmann::json> plugins;
};

struct PackageInfo {
  std::string name;
  SemVer version;
  std::string authors;
  std::string description;
  std::string package_name;
};

}  // namespace keel
