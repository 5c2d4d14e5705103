#include "config/configuration.hpp"

namespace corvane {

keel::WindowConfig main_window(keel::Url home_url) {
  keel::WindowConfig window;
  window.label = "main";
  window.create = true;
  window.url = std::move(home_url);
  window.title = kProductName;
  window.width = 1100;
  window.height = 800;
  window.min_width = 380;
  window.min_height = 560;
  window.center = true;
  // Every other setting keeps the value of a default definition: resizable, all buttons,
  // visible, focused, framed with a shadow, opaque, scripts and autofill on, zoom shortcuts,
  // incognito, browser extensions and the https app-local scheme off, link previews on.
  return window;
}

keel::Config configuration(const BuildSettings& settings, keel::WindowConfig main_window) {
  keel::Config config;
  config.product_name = kProductName;
  config.version = std::string(settings.version);
  config.identifier = std::string(settings.identifier);

  config.app.windows.push_back(std::move(main_window));
  config.app.security.pattern = keel::PagePattern::direct;
  config.app.with_global_api = false;

  config.build.frontend = keel::FrontendFolder{"../src"};

  config.bundle.active = true;
  config.bundle.icons = {"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png",
                         "icons/icon.icns", "icons/icon.ico"};
  config.bundle.web_engine_install.kind = keel::WebEngineInstall::Kind::download_bootstrapper;
  if (!settings.deb_executable.empty()) {
    config.bundle.packaged_executables.push_back({"deb", std::string(settings.deb_executable)});
  }
  return config;
}

keel::PackageInfo package_info(keel::SemVer version) {
  return {
      .name = kProductName,
      .version = std::move(version),
      .authors = "you",
      .description = "A Keel App",
      .package_name = "corvane-app",
  };
}

}  // namespace corvane
