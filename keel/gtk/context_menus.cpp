/*
 * Edits each context menu of a web view just before WebKit shows it. The `trim` handler translates
 * WebKit's items into the toolkit-neutral entries of window/context_menu.hpp, lets the shared rule
 * there decide which to keep, and removes the rest from the menu.
 */
#include "context_menus.hpp"

#include <vector>

#include "window/context_menu.hpp"

namespace keel::gtk {
namespace {

using window::ContextMenuItem;

ContextMenuItem entry_of(WebKitContextMenuItem* item) {
  // Asked first: a separator has no stock action, so the switch would take it for `other`.
  if (webkit_context_menu_item_is_separator(item)) return ContextMenuItem::separator;
  switch (webkit_context_menu_item_get_stock_action(item)) {
    case WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK_IN_NEW_WINDOW:
    case WEBKIT_CONTEXT_MENU_ACTION_OPEN_IMAGE_IN_NEW_WINDOW:
    case WEBKIT_CONTEXT_MENU_ACTION_OPEN_FRAME_IN_NEW_WINDOW:
    case WEBKIT_CONTEXT_MENU_ACTION_OPEN_VIDEO_IN_NEW_WINDOW:
    case WEBKIT_CONTEXT_MENU_ACTION_OPEN_AUDIO_IN_NEW_WINDOW:
      return ContextMenuItem::open_in_new_window;
    case WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_LINK_TO_DISK:
    case WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_IMAGE_TO_DISK:
    case WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_VIDEO_TO_DISK:
    case WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_AUDIO_TO_DISK:
      return ContextMenuItem::download;
    case WEBKIT_CONTEXT_MENU_ACTION_INSPECT_ELEMENT:
      return ContextMenuItem::inspect_element;
    default:
      return ContextMenuItem::other;
  }
}

gboolean trim(WebKitWebView*, WebKitContextMenu* menu, GdkEvent*, WebKitHitTestResult*, gpointer) {
  // Two lists in step, entry i describing item i. They are filled before anything is removed,
  // because a removal changes the list that the loop walks.
  std::vector<WebKitContextMenuItem*> items;
  std::vector<ContextMenuItem> entries;
  for (GList* at = webkit_context_menu_get_items(menu); at; at = at->next) {
    items.push_back(WEBKIT_CONTEXT_MENU_ITEM(at->data));
    entries.push_back(entry_of(items.back()));
  }
  // Decided on the whole menu at once, with one answer for each index of `entries`.
  auto kept = window::kept_context_menu_items(entries, window::kReleaseBuild);
  for (size_t i = 0; i < items.size(); ++i) {
    if (!kept[i]) webkit_context_menu_remove(menu, items[i]);
  }
  // True shows no menu at all.
  return webkit_context_menu_get_n_items(menu) == 0;
}

}  // namespace

void trim_context_menus(WebKitWebView* view) {
  g_signal_connect(view, "context-menu", G_CALLBACK(trim), nullptr);
}

}  // namespace keel::gtk
