/*
 * Converts a definition's logical sizes and positions to physical pixels and works out where its
 * window opens. opening_of makes the choice and opening_position acts on it. Sizes go through
 * to_physical, which stops at zero, while positions are rounded separately because they may be
 * negative.
 */
#include "window/window_placement.hpp"

#include <cmath>

namespace keel::window {

uint32_t to_physical(double logical, double scale) {
  // Halves round away from zero: 101 at scale 1.5 is 151.5, so 152.
  double physical = std::lround(logical * scale);
  return physical <= 0 ? 0 : static_cast<uint32_t>(physical);
}

ContentLimits content_limits(const WindowConfig& window, double scale) {
  ContentLimits limits;
  // One side is enough to set a limit; the missing one becomes 0, which restricts nothing.
  if (window.min_width || window.min_height) {
    limits.min = PhysicalSize{to_physical(window.min_width.value_or(0), scale),
                              to_physical(window.min_height.value_or(0), scale)};
  }
  if (window.max_width || window.max_height) {
    constexpr uint32_t kUnbounded = INT32_MAX;
    limits.max =
        PhysicalSize{window.max_width ? to_physical(*window.max_width, scale) : kUnbounded,
                     window.max_height ? to_physical(*window.max_height, scale) : kUnbounded};
  }
  return limits;
}

Opening opening_of(const WindowConfig& window) {
  // A lone x or y is ignored, and the window is centred or left to the desktop.
  if (window.x && window.y) return Opening::at_position;
  return window.center ? Opening::centred : Opening::anywhere;
}

PhysicalPosition defined_position(const WindowConfig& window, double scale) {
  return PhysicalPosition{static_cast<int32_t>(std::lround(window.x.value_or(0) * scale)),
                          static_cast<int32_t>(std::lround(window.y.value_or(0) * scale))};
}

std::optional<PhysicalPosition> opening_position(const WindowConfig& window, double scale,
                                                 PhysicalSize outer,
                                                 const PhysicalRect& work_area) {
  switch (opening_of(window)) {
    case Opening::at_position:
      return defined_position(window, scale);
    case Opening::anywhere:
      return std::nullopt;
    case Opening::centred:
      break;
  }
  // A window larger than the work area keeps its top-left corner on it.
  auto centre = [](int32_t start, uint32_t room, uint32_t size) {
    // Comparing first keeps the unsigned subtraction from wrapping. A size of 800 in a room of
    // 1920 starts 560 in.
    return size >= room ? start : start + static_cast<int32_t>((room - size) / 2);
  };
  return PhysicalPosition{centre(work_area.position.x, work_area.size.width, outer.width),
                          centre(work_area.position.y, work_area.size.height, outer.height)};
}

}  // namespace keel::window
