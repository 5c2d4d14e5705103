/*
 * Sets up the builder, has a second thread build the context, then passes that context to the
 * builder's run. Each way out ends the process.
 */
#include "src/start_application.hpp"

#include <cstdio>
#include <cstdlib>
#include <optional>

#include "config/application_context.hpp"
#include "corvane/assets.hpp"
#include "keel/builder.hpp"
#include "keel/fatal.hpp"
#include "keel/opener.hpp"
#include "keel/thread.hpp"
#include "src/commands.hpp"

namespace corvane {

void start_application() {
  keel::Builder builder;
  builder.plugin(keel::make_opener_plugin());
  builder.invoke_handler(&dispatch_command);

  constexpr std::size_t kContextStack = 8 * 1024 * 1024;
  // Empty until the thread's lambda fills it; the failure checks must come before it is
  // dereferenced.
  std::optional<keel::Context> context;
  keel::AssetStore assets = corvane_assets();
  // The lambda borrows `context` and `assets` from this stack frame, so the thread must finish
  // before they are used again.
  auto run = keel::run_on_thread("create generated application context", kContextStack,
                                 [&] { context = build_application_context(std::move(assets)); });
  if (run.spawn_error) {
    keel::fatal("unable to create thread with 8MiB stack: " + run.spawn_error->description);
  }
  if (run.failed) {
    // The thread has written its own report.
    std::fputs("failed to create the generated application context\n", stderr);
    std::exit(keel::kFatalExitStatus);
  }

  // Consumes builder and context; any return counts as a fatal error.
  keel::Error error = std::move(builder).run(std::move(*context));
  keel::fatal("error while running the application: " + error.description);
}

}  // namespace corvane
