// The program's start-up with one change to its configuration: the web engine comes from a
// private fixed runtime folder, "engine-fixed" beside the executable.

#include <cstdio>
#include <cstdlib>

#include "config/application_context.hpp"
#include "corvane/assets.hpp"
#include "keel/builder.hpp"
#include "keel/fatal.hpp"
#include "keel/opener.hpp"
#include "src/commands.hpp"

int main() {
  keel::Builder builder;
  builder.plugin(keel::make_opener_plugin());
  builder.invoke_handler(&corvane::dispatch_command);
  keel::Context context = corvane::build_application_context(corvane_assets());
  context.config.bundle.web_engine_install = {keel::WebEngineInstall::Kind::fixed_runtime,
                                              "engine-fixed"};
  keel::Error error = std::move(builder).run(std::move(context));
  keel::fatal("error while running the application: " + error.description);
}
