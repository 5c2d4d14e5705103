#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "keel/config.hpp"

namespace keel {

// The settings of a window definition that a backend may leave undone, named as the definition
// names them. Every backend carries out the rest: the address, title, size and its limits,
// place, frame, visibility, focus, maximising, staying on top, the task bar, scripts and the
// developer tools. The settings of other desktops are not asked of any.
enum class WindowFeature {
  maximizable,
  minimizable,
  fullscreen,
  focusable,
  always_on_bottom,
  visible_on_all_workspaces,
  theme,
  transparent,
  background_color,
  user_agent,
  incognito,
  prevent_overflow,
  shadow,
  content_protected,
  title_bar_style,
  window_class_name,
  parent,
  window_effects,
  drag_drop_enabled,
  additional_browser_args,
  proxy_url,
  zoom_hotkeys_enabled,
  browser_extensions_enabled,
  use_https_scheme,
  background_throttling,
  general_autofill,
  data_directory,
  scroll_bar_style,
};

// The settings that a window of `windows` asks for, by a value other than its default, and that
// a backend offering only `offered` would ignore: each named once, in the order above.
std::vector<std::string_view> ignored_window_settings(const std::vector<WindowConfig>& windows,
                                                      std::span<const WindowFeature> offered);

}  // namespace keel
