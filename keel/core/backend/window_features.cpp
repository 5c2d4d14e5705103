/*
 * Finds the window settings that a program asks for and its backend does not carry out. A
 * compile-time table pairs each feature with its name and a test on one window definition.
 * ignored_window_settings walks that table, drops the features the backend offers, and runs the
 * remaining tests over the windows. The table's order therefore decides the order of the answer,
 * and a static_assert ties it to the enum.
 */
#include "backend/window_features.hpp"

#include <algorithm>
#include <array>

namespace keel {
namespace {

struct Setting {
  WindowFeature feature;
  std::string_view name;
  // True when the window's value departs from the default. A plain function pointer is enough, as
  // the tests capture nothing, and it keeps the table constexpr.
  bool (*asked)(const WindowConfig&);
};

using Window = const WindowConfig&;
// Settings that are on by default are tested negated: shadow counts as asked for only when it is
// false. An optional setting counts once it holds a value, except prevent_overflow, where an
// explicit false asks for nothing.
constexpr std::array<Setting, 28> kSettings{{
    {WindowFeature::maximizable, "maximizable", [](Window w) { return !w.maximizable; }},
    {WindowFeature::minimizable, "minimizable", [](Window w) { return !w.minimizable; }},
    {WindowFeature::fullscreen, "fullscreen", [](Window w) { return w.fullscreen; }},
    {WindowFeature::focusable, "focusable", [](Window w) { return !w.focusable; }},
    {WindowFeature::always_on_bottom, "always_on_bottom",
     [](Window w) { return w.always_on_bottom; }},
    {WindowFeature::visible_on_all_workspaces, "visible_on_all_workspaces",
     [](Window w) { return w.visible_on_all_workspaces; }},
    {WindowFeature::theme, "theme", [](Window w) { return w.theme.has_value(); }},
    {WindowFeature::transparent, "transparent", [](Window w) { return w.transparent; }},
    {WindowFeature::background_color, "background_color",
     [](Window w) { return w.background_color.has_value(); }},
    {WindowFeature::user_agent, "user_agent", [](Window w) { return w.user_agent.has_value(); }},
    {WindowFeature::incognito, "incognito", [](Window w) { return w.incognito; }},
    {WindowFeature::prevent_overflow, "prevent_overflow",
     [](Window w) { return w.prevent_overflow.value_or(false); }},
    {WindowFeature::shadow, "shadow", [](Window w) { return !w.shadow; }},
    {WindowFeature::content_protected, "content_protected",
     [](Window w) { return w.content_protected; }},
    {WindowFeature::title_bar_style, "title_bar_style",
     [](Window w) { return w.title_bar_style != TitleBarStyle::visible; }},
    {WindowFeature::window_class_name, "window_class_name",
     [](Window w) { return w.window_class_name.has_value(); }},
    {WindowFeature::parent, "parent", [](Window w) { return w.parent.has_value(); }},
    {WindowFeature::window_effects, "window_effects",
     [](Window w) { return w.window_effects.has_value(); }},
    {WindowFeature::drag_drop_enabled, "drag_drop_enabled",
     [](Window w) { return !w.drag_drop_enabled; }},
    {WindowFeature::additional_browser_args, "additional_browser_args",
     [](Window w) { return w.additional_browser_args.has_value(); }},
    {WindowFeature::proxy_url, "proxy_url", [](Window w) { return w.proxy_url.has_value(); }},
    {WindowFeature::zoom_hotkeys_enabled, "zoom_hotkeys_enabled",
     [](Window w) { return w.zoom_hotkeys_enabled; }},
    {WindowFeature::browser_extensions_enabled, "browser_extensions_enabled",
     [](Window w) { return w.browser_extensions_enabled; }},
    {WindowFeature::use_https_scheme, "use_https_scheme",
     [](Window w) { return w.use_https_scheme; }},
    {WindowFeature::background_throttling, "background_throttling",
     [](Window w) { return w.background_throttling.has_value(); }},
    {WindowFeature::general_autofill, "general_autofill",
     [](Window w) { return !w.general_autofill; }},
    {WindowFeature::data_directory, "data_directory",
     [](Window w) { return w.data_directory.has_value(); }},
    {WindowFeature::scroll_bar_style, "scroll_bar_style",
     [](Window w) { return w.scroll_bar_style != ScrollBarStyle::standard; }},
}};

// One row for each feature, in the enum's order, which is the order of the warnings.
constexpr bool in_feature_order() {
  for (size_t i = 0; i < kSettings.size(); ++i) {
    // The enumerators have no explicit values, so they count from 0 and a row's index must equal
    // its feature's value.
    if (kSettings[i].feature != static_cast<WindowFeature>(i)) return false;
  }
  return true;
}
// Swapping two rows stops the build here. So does raising the array's size without adding a row:
// the last element is then zero-initialised and its feature reads as maximizable, value 0.
static_assert(in_feature_order());

}  // namespace

// The names returned view string literals, so they stay valid after `windows` and `offered` are
// gone. Without windows the result is empty.
std::vector<std::string_view> ignored_window_settings(const std::vector<WindowConfig>& windows,
                                                      std::span<const WindowFeature> offered) {
  std::vector<std::string_view> ignored;
  // Settings form the outer loop so that a name appears once however many windows ask: two
  // fullscreen windows on a backend offering only theme give a single "fullscreen".
  for (const auto& setting : kSettings) {
    if (std::ranges::find(offered, setting.feature) != offered.end()) continue;
    if (std::ranges::any_of(windows, setting.asked)) ignored.push_back(setting.name);
  }
  return ignored;
}

}  // namespace keel
