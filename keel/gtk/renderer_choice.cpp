#include "renderer_choice.hpp"

#include <fcntl.h>
#include <glib.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "engine/renderer.hpp"
#include "system/environment_variable.hpp"

namespace keel::gtk {
namespace {

// A GPU the engine could draw with: a DRM render node this user may open. Without one (virtual
// machines, remote desktops, CI) the engine draws in software.
bool render_node_usable() {
  std::error_code failure;
  std::filesystem::directory_iterator entry("/dev/dri", failure);
  for (; !failure && entry != std::filesystem::directory_iterator(); entry.increment(failure)) {
    if (!entry->path().filename().string().starts_with("renderD")) continue;
    int node = open(entry->path().c_str(), O_RDWR | O_CLOEXEC);
    if (node < 0) continue;
    close(node);
    return true;
  }
  return false;
}

}  // namespace

void choose_renderer() {
  auto setting = engine::dmabuf_renderer_setting(
      render_node_usable(), system::environment_variable(engine::kDmabufRendererVariable));
  // Set while the process has one thread, before the engine reads it.
  if (setting) g_setenv(engine::kDmabufRendererVariable, setting->c_str(), TRUE);
}

}  // namespace keel::gtk
