#pragma once

#include "config/build_settings.hpp"
#include "keel/context.hpp"

namespace corvane {

// Builds the application context from the compiled-in configuration. A home URL or a version
// that does not parse is a fatal error.
keel::Context build_application_context(keel::AssetStore assets);
keel::Context build_application_context(keel::AssetStore assets, const BuildSettings& settings);

}  // namespace corvane
