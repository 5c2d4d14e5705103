#pragma once

#include <span>
#include <vector>

namespace keel::window {

// The kinds of a web view's context menu entries that the shell decides about.
enum class ContextMenuItem {
  other,
  separator,
  open_in_new_window,  // a link, image, frame or media in a window of its own
  download,            // a link, image or media saved to disk
  inspect_element,
};

#ifdef NDEBUG
inline constexpr bool kReleaseBuild = true;
#else
inline constexpr bool kReleaseBuild = false;
#endif

// Which entries of the engine's context menu stay, in order. A window has no other windows to
// open things in, and a download offered from the menu would be saved without asking where;
// the engine's inspector is for developers' builds. Separators stay only between kept entries.
std::vector<bool> kept_context_menu_items(std::span<const ContextMenuItem> entries,
                                          bool release_build);

}  // namespace keel::window
