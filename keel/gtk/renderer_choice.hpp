#pragma once

namespace keel::gtk {

// Chooses the engine's renderer by what this machine offers (engine::dmabuf_renderer_setting).
// Called while the process has one thread, since it may set a variable of the environment, and
// before the engine starts, which reads it.
void choose_renderer();

}  // namespace keel::gtk
