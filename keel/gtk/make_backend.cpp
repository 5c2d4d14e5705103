#include "backend/backend.hpp"
#include "gtk_backend.hpp"
#include "renderer_choice.hpp"

namespace keel {

std::unique_ptr<Backend> make_backend(App& app) {
  // While the process has one thread (a launch's first look for a running instance starts
  // D-Bus's), and before GTK loads the display's drivers.
  gtk::choose_renderer();
  return std::make_unique<gtk::GtkBackend>(app);
}

}  // namespace keel
