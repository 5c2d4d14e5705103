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

// How a window opens: at the definition's position when it gives both x and y, otherwise centred
// on its monitor's work area (the part not taken by task bars) when the definition asks for
// centring, otherwise wherever the desktop puts it.
enum class Opening { at_position, centred, anywhere };
Opening opening_of(const WindowConfig& window);

// The definition's position at `scale`, rounded to whole physical pixels; for a window that
// opens Opening::at_position.
PhysicalPosition defined_position(const WindowConfig& window, double scale);

// Where a window of `outer` size opens (see opening_of) on `work_area`; nothing for anywhere.
std::optional<PhysicalPosition> opening_position(const WindowConfig& window, double scale,
                                                 PhysicalSize outer, const PhysicalRect& work_area);

}  // namespace keel::window
