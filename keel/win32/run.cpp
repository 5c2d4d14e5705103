#include "app.hpp"
#include "keel/builder.hpp"
#include "win32_backend.hpp"

namespace keel {

Error Builder::run(Context context) && {
  // The application state lives until the process ends; on success the loop never returns.
  auto* app = new App(std::move(context), std::move(plugins_), std::move(handler_));
  return app->run(std::make_unique<win32::Win32Backend>(*app));
}

}  // namespace keel
