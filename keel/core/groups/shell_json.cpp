/*
 * Converts the shell's geometry types to JSON, with the monitor form built from the position and
 * size forms.
 */
#include "groups/shell_json.hpp"

namespace keel {

void to_json(nlohmann::json& out, const PhysicalPosition& position) {
  out = {{"x", position.x}, {"y", position.y}};
}

void to_json(nlohmann::json& out, const PhysicalSize& size) {
  out = {{"width", size.width}, {"height", size.height}};
}

void to_json(nlohmann::json& out, const Monitor& monitor) {
  // Both branches must be JSON values for the conditional to compile; a monitor without a name
  // gets null.
  out = {{"name", monitor.name ? nlohmann::json(*monitor.name) : nlohmann::json()},
         {"size", monitor.size},
         {"position", monitor.position},
         {"scaleFactor", monitor.scale_factor},
         {"workArea", {{"position", monitor.work_position}, {"size", monitor.work_size}}}};
}

}  // namespace keel
