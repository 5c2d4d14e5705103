/*
 * Answers page questions about windows, monitors and the pointer. Most commands are made by query,
 * which fetches the state of the labelled window on each call and passes it to a small reader for
 * one field. Monitor and pointer commands ask the shell directly and need no window. One command,
 * internal_toggle_maximize, acts on a window after reading its state. The handlers keep a
 * reference to the shell, which must outlive the plugin.
 */
#include <array>

#include "groups/groups.hpp"
#include "groups/shell_json.hpp"

namespace keel::groups {

// The commands pages may ask of this group, and its default set.
constexpr std::array<std::string_view, 78> kWindowCommands = {"activity_name",
                                                              "available_monitors",
                                                              "center",
                                                              "close",
                                                              "create",
                                                              "current_monitor",
                                                              "cursor_position",
                                                              "destroy",
                                                              "get_all_windows",
                                                              "hide",
                                                              "inner_position",
                                                              "inner_size",
                                                              "internal_toggle_maximize",
                                                              "is_always_on_top",
                                                              "is_closable",
                                                              "is_decorated",
                                                              "is_enabled",
                                                              "is_focused",
                                                              "is_fullscreen",
                                                              "is_maximizable",
                                                              "is_maximized",
                                                              "is_minimizable",
                                                              "is_minimized",
                                                              "is_resizable",
                                                              "is_visible",
                                                              "maximize",
                                                              "minimize",
                                                              "monitor_from_point",
                                                              "outer_position",
                                                              "outer_size",
                                                              "primary_monitor",
                                                              "request_user_attention",
                                                              "scale_factor",
                                                              "scene_identifier",
                                                              "set_always_on_bottom",
                                                              "set_always_on_top",
                                                              "set_background_color",
                                                              "set_badge_count",
                                                              "set_badge_label",
                                                              "set_closable",
                                                              "set_content_protected",
                                                              "set_cursor_grab",
                                                              "set_cursor_icon",
                                                              "set_cursor_position",
                                                              "set_cursor_visible",
                                                              "set_decorations",
                                                              "set_effects",
                                                              "set_enabled",
                                                              "set_focus",
                                                              "set_focusable",
                                                              "set_fullscreen",
                                                              "set_icon",
                                                              "set_ignore_cursor_events",
                                                              "set_max_size",
                                                              "set_maximizable",
                                                              "set_min_size",
                                                              "set_minimizable",
                                                              "set_overlay_icon",
                                                              "set_position",
                                                              "set_progress_bar",
                                                              "set_resizable",
                                                              "set_shadow",
                                                              "set_simple_fullscreen",
                                                              "set_size",
                                                              "set_size_constraints",
                                                              "set_skip_taskbar",
                                                              "set_theme",
                                                              "set_title",
                                                              "set_title_bar_style",
                                                              "set_visible_on_all_workspaces",
                                                              "show",
                                                              "start_dragging",
                                                              "start_resize_dragging",
                                                              "theme",
                                                              "title",
                                                              "toggle_maximize",
                                                              "unmaximize",
                                                              "unminimize"};
// These 28 names are exactly the ones with a handler in make_window_group. All of them read state
// except internal_toggle_maximize, which a page can therefore also use by default.
constexpr std::array<std::string_view, 28> kWindowDefaults = {
    "get_all_windows",    "scale_factor",
    "inner_position",     "outer_position",
    "inner_size",         "outer_size",
    "is_fullscreen",      "is_minimized",
    "is_maximized",       "is_focused",
    "is_decorated",       "is_resizable",
    "is_maximizable",     "is_minimizable",
    "is_closable",        "is_visible",
    "is_enabled",         "title",
    "current_monitor",    "primary_monitor",
    "monitor_from_point", "available_monitors",
    "cursor_position",    "theme",
    "is_always_on_top",   "activity_name",
    "scene_identifier",   "internal_toggle_maximize"};
// As with the other groups, the extern declaration in groups.hpp is what makes this constant
// visible outside the file.
constexpr access::Vocabulary kWindowVocabulary{"core:window", kWindowCommands, kWindowDefaults};
namespace {

using nlohmann::json;

// Having no monitor is a normal answer and not an error, so it becomes null. Both branches are
// JSON values because the conditional needs one common type.
json optional_monitor(const std::optional<Monitor>& monitor) {
  return monitor ? json(*monitor) : json();
}

// The left and top edges count as inside, the right and bottom ones as outside, so side-by-side
// monitors never both claim a point. With a monitor at x 0 and 1920 wide, 1919.5 is inside and
// 1920 belongs to a neighbour that starts there. A monitor without width or height contains
// nothing.
bool contains(const Monitor& monitor, double x, double y) {
  // Held as double so that the sums below are done in floating point, whatever integer types
  // position and size use. A monitor to the left of the origin, at x -1920 and 1920 wide, then
  // covers -1920 up to but not including 0.
  double left = monitor.position.x, top = monitor.position.y;
  return x >= left && x < left + monitor.size.width && y >= top && y < top + monitor.size.height;
}

// Each query reads one field of the window's state.
template <typename Read>
CommandGroup::Command query(ShellOps& shell, Read read) {
  // The reader is copied into the handler because query's own parameter is gone when the command
  // runs. The shell is captured by reference, and the label is resolved for each call, so one
  // handler serves every window.
  return [&shell, read](const Call& call) -> json {
    auto label = call.window_label_argument();
    auto state = shell.window_state(label);
    // An unknown label is an error and not null, since null is a valid answer of some readers,
    // such as the one for current_monitor.
    if (!state) throw CommandError("no window is labelled \"" + label + "\"");
    // The state is local to this call, so a reader must return a JSON value of its own and no
    // reference into the state.
    return read(*state);
  };
}

}  // namespace

std::unique_ptr<Plugin> make_window_group(ShellOps& shell) {
  using State = WindowState;
  // Entries made with query fail for an unknown window, even activity_name and scene_identifier,
  // whose readers ignore the state and give null. The theme reader reports any value other than
  // dark as "light". get_all_windows names its return type so that the shell's labels are
  // converted to JSON.
  CommandGroup::Commands commands{
      {"get_all_windows", [&shell](const Call&) -> json { return shell.window_labels(); }},
      {"title", query(shell, [](const State& s) { return json(s.title); })},
      {"scale_factor", query(shell, [](const State& s) { return json(s.scale_factor); })},
      {"inner_position", query(shell, [](const State& s) { return json(s.inner_position); })},
      {"outer_position", query(shell, [](const State& s) { return json(s.outer_position); })},
      {"inner_size", query(shell, [](const State& s) { return json(s.inner_size); })},
      {"outer_size", query(shell, [](const State& s) { return json(s.outer_size); })},
      {"is_fullscreen", query(shell, [](const State& s) { return json(s.fullscreen); })},
      {"is_minimized", query(shell, [](const State& s) { return json(s.minimized); })},
      {"is_maximized", query(shell, [](const State& s) { return json(s.maximized); })},
      {"is_focused", query(shell, [](const State& s) { return json(s.focused); })},
      {"is_decorated", query(shell, [](const State& s) { return json(s.decorated); })},
      {"is_resizable", query(shell, [](const State& s) { return json(s.resizable); })},
      {"is_maximizable", query(shell, [](const State& s) { return json(s.maximizable); })},
      {"is_minimizable", query(shell, [](const State& s) { return json(s.minimizable); })},
      {"is_closable", query(shell, [](const State& s) { return json(s.closable); })},
      {"is_visible", query(shell, [](const State& s) { return json(s.visible); })},
      {"is_enabled", query(shell, [](const State& s) { return json(s.enabled); })},
      {"is_always_on_top", query(shell, [](const State& s) { return json(s.always_on_top); })},
      {"theme",
       query(shell,
             [](const State& s) { return json(s.theme == Theme::dark ? "dark" : "light"); })},
      {"current_monitor", query(shell, [](const State& s) { return optional_monitor(s.monitor); })},
      // Names of other desktops' window scenes; a Linux window has none.
      {"activity_name", query(shell, [](const State&) { return json(); })},
      {"scene_identifier", query(shell, [](const State&) { return json(); })},
      {"primary_monitor",
       [&shell](const Call&) { return optional_monitor(shell.primary_monitor()); }},
      {"available_monitors", [&shell](const Call&) { return json(shell.monitors()); }},
      {"monitor_from_point",
       [&shell](const Call& call) {
         // The coordinates are compared directly with the monitors' positions and sizes, with no
         // scale factor applied, so the page must give them in those same units.
         double x = call.number("x"), y = call.number("y");
         for (const auto& monitor : shell.monitors()) {
           // The first match in the shell's order wins, which matters when monitors overlap, as
           // mirrored ones do. Take one of 1920 by 1080 at 0,0 and one of 2560 by 1440 at 1920,0:
           // the point 1920,1200 fails the first, because 1920 is not below 1920, and is found in
           // the second.
           if (contains(monitor, x, y)) return json(monitor);
         }
         // A point outside every monitor gives null. In the same layout 500,1200 lies below the
         // first monitor and left of the second.
         return json();
       }},
      {"cursor_position",
       [&shell](const Call&) {
         auto position = shell.cursor_position();
         // Unlike a missing monitor, a missing pointer position is reported as an error, so a page
         // that gets an answer can rely on x and y being there.
         if (!position) throw CommandError("the pointer's position is unknown");
         return json(*position);
       }},
      {"internal_toggle_maximize",
       [&shell](const Call& call) {
         auto label = call.window_label_argument();
         // The state is needed for the resizable flag below. This handler is written out instead
         // of using query because a reader sees only the state, not the label or the shell it
         // would need to act.
         auto state = shell.window_state(label);
         // Uses the same wording as query, so pages see one message for an unknown window.
         if (!state) throw CommandError("no window is labelled \"" + label + "\"");
         // A window the user cannot resize keeps its size, as its title bar would.
         if (state->resizable) shell.toggle_maximize(label);
         // The answer is null whether or not the window was resizable, so a page that needs the
         // outcome has to ask is_maximized.
         return json();
       }},
  };
  return std::make_unique<CommandGroup>(kWindowVocabulary, std::move(commands));
}

}  // namespace keel::groups
