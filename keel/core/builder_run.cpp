#include "app.hpp"
#include "backend/backend.hpp"
#include "keel/builder.hpp"

// Apart from the rest of the builder: it alone needs a backend, so the backend's library builds
// it (keel/CMakeLists.txt).

namespace keel {

Error Builder::run(Context context) && {
  // The application state lives until the process ends; on success the loop never returns.
  auto* app = new App(std::move(context), std::move(plugins_), std::move(handler_));
  return app->run(make_backend(*app));
}

}  // namespace keel
