#include "backend/backend.hpp"
#include "gtk_backend.hpp"

namespace keel {

std::unique_ptr<Backend> make_backend(App& app) {
  return std::make_unique<gtk::GtkBackend>(app);
}

}  // namespace keel
