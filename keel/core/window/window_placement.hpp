#pragma once

#include <cstdint>
#include <optional>

#include "backend/shell_ops.hpp"
#include "keel/config.hpp"

namespace keel::window {

// Rectangles in physical pixels on the desktop.
struct PhysicalRect {
  PhysicalPosition position;
  PhysicalSize size;
};

// Logical pixels at `scale` (1 at 96 dots per inch), rounded to whole physical pixels.
uint32_t to_physical(double logical, double scale);

// The size limits of a window's content area in physical pixels; nothing where the
// definition sets none.
struct ContentLimits {
  std::optional<PhysicalSize> min, max;
};
ContentLimits content_limits(const WindowConfig& window, double scale);

// Where a window of `outer` size opens: at the definition's position when it has one,
// otherwise centred on `work_area` (the monitor's part not taken by task bars) when the
// definition asks for centring, otherwise nowhere in particular.
std::optional<PhysicalPosition> opening_position(const WindowConfig& window, double scale,
                                                 PhysicalSize outer, const PhysicalRect& work_area);

}  // namespace keel::window
