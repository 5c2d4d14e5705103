#pragma once

#include "keel/config.hpp"

namespace keel::window {

// The colour a window and its web view show before the page paints, and between two pages: the
// definition's background colour, else white, the engines' own. Painted so, a window opens
// without a flash of another colour.
Color first_paint_colour(const WindowConfig& config);

}  // namespace keel::window
