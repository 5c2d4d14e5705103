/*
 * Gives the override "1" only when the user set no value and no render node is usable.
 */
#include "engine/renderer.hpp"

namespace keel::engine {

std::optional<std::string> dmabuf_renderer_setting(bool render_node_usable,
                                                   std::optional<std::string_view> user_setting) {
  if (user_setting || render_node_usable) return std::nullopt;
  return "1";
}

}  // namespace keel::engine
