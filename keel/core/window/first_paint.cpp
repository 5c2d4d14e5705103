/*
 * Picks the configured background colour, or opaque white when none is set.
 */
#include "window/first_paint.hpp"

namespace keel::window {

Color first_paint_colour(const WindowConfig& config) {
  return config.background_color.value_or(Color{255, 255, 255, 255});
}

}  // namespace keel::window
