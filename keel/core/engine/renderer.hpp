#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace keel::engine {

// The engine's own variable (WebKitGTK) that turns its DMA-BUF renderer off; "0" keeps it on.
inline constexpr char kDmabufRendererVariable[] = "WEBKIT_DISABLE_DMABUF_RENDERER";

// The value to give kDmabufRendererVariable before the engine starts; nothing to leave the
// environment as it is. Without a usable GPU render node the DMA-BUF renderer draws in software
// GL: the page reaches the screen one to two seconds after its load, where the engine's other
// renderer shows it within a few tenths, and the web process carries the GL stack. Where a render
// node can be opened the engine keeps its default, and a value the user set, "0" included, is
// kept as set.
std::optional<std::string> dmabuf_renderer_setting(bool render_node_usable,
                                                   std::optional<std::string_view> user_setting);

}  // namespace keel::engine
