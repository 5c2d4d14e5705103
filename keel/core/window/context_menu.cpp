/*
 * Decides, entry by entry, which items of a context menu remain. One pass judges each entry on its
 * own and holds a separator back until a later kept entry proves it is needed, so leading,
 * trailing and doubled separators drop out.
 */
#include "context_menu.hpp"

namespace keel::window {
namespace {

bool leads_somewhere(ContextMenuItem entry, bool release_build) {
  switch (entry) {
    case ContextMenuItem::open_in_new_window:
    case ContextMenuItem::download:
      return false;
    case ContextMenuItem::inspect_element:
      return !release_build;
    case ContextMenuItem::other:
    case ContextMenuItem::separator:
      break;
  }
  return true;
}

}  // namespace

std::vector<bool> kept_context_menu_items(std::span<const ContextMenuItem> entries,
                                          bool release_build) {
  std::vector<bool> kept(entries.size(), false);
  // The separator seen since the last kept entry, kept only once another entry follows it.
  constexpr size_t kNone = static_cast<size_t>(-1);
  size_t pending_separator = kNone;
  bool any_kept = false;
  for (size_t i = 0; i < entries.size(); ++i) {
    if (entries[i] == ContextMenuItem::separator) {
      // Only the first separator of a run counts: separator, other, separator, download,
      // separator, other keeps indexes 1, 2 and 5.
      if (any_kept && pending_separator == kNone) pending_separator = i;
      continue;
    }
    if (!leads_somewhere(entries[i], release_build)) continue;
    if (pending_separator != kNone) kept[pending_separator] = true;
    pending_separator = kNone;
    kept[i] = true;
    any_kept = true;
  }
  return kept;
}

}  // namespace keel::window
