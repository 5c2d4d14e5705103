/*
 * Builds the keel::Context from the build's settings, the built-in permissions, the access grants
 * and the caller's assets, checking everything that can be invalid before it fills any field.
 */
#include "config/application_context.hpp"

#include <string>

#include "config/configuration.hpp"
#include "config/grants.hpp"
#include "corvane/window_icon.hpp"
#include "keel/fatal.hpp"

namespace corvane {

keel::Context build_application_context(keel::AssetStore assets) {
  return build_application_context(std::move(assets), build_settings());
}

// Only the home URL, the version and the configuration follow `settings`; permissions, grants and
// icons are fetched without it.
keel::Context build_application_context(keel::AssetStore assets, const BuildSettings& settings) {
  auto home_url = keel::Url::parse(settings.home_url);
  // keel::fatal must not return, here or below: the parsed values are later dereferenced without
  // another check.
  if (!home_url) {
    keel::fatal("the home URL \"" + std::string(settings.home_url) + "\" is not a valid URL");
  }
  auto version = keel::SemVer::parse(settings.version);
  if (!version) {
    keel::fatal("the version \"" + std::string(settings.version) + "\" is not a semantic version");
  }

  auto grants = keel::resolve_grants(keel::builtin_permissions(), access_grants());
  if (auto* error = std::get_if<keel::Error>(&grants)) {
    keel::fatal("the access grants do not resolve: " + error->description);
  }

  keel::Context context;
  context.config = configuration(settings, main_window(std::move(*home_url)));
  context.package = package_info(std::move(*version));
  // std::get would throw if `grants` still held an Error, which the check above rules out.
  context.grants = std::move(std::get<keel::GrantTable>(grants));
  context.default_window_icon = corvane_window_icon();
  context.window_icon_sizes = corvane_window_icon_sizes();
  context.assets = std::move(assets);
  return context;
}

}  // namespace corvane
