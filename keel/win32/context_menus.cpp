#include "context_menus.hpp"

#include <wrl/client.h>

#include <string_view>
#include <vector>

#include "engine_text.hpp"
#include "window/context_menu.hpp"

namespace keel::win32 {
namespace {

using Microsoft::WRL::ComPtr;
using window::ContextMenuItem;

// The engine names its entries by their English labels in lower camel case.
ContextMenuItem entry_of(ICoreWebView2ContextMenuItem* item) {
  COREWEBVIEW2_CONTEXT_MENU_ITEM_KIND kind = 0;
  if (SUCCEEDED(item->get_Kind(&kind)) && kind == COREWEBVIEW2_CONTEXT_MENU_ITEM_KIND_SEPARATOR) {
    return ContextMenuItem::separator;
  }
  EngineText name;
  if (FAILED(item->get_Name(name.put()))) return ContextMenuItem::other;
  std::wstring_view named = name.wide();
  if (named == L"openLinkInNewWindow") return ContextMenuItem::open_in_new_window;
  if (named == L"saveLinkAs" || named == L"saveImageAs" || named == L"saveMediaAs" ||
      named == L"saveAs") {
    return ContextMenuItem::download;
  }
  if (named == L"inspectElement") return ContextMenuItem::inspect_element;
  return ContextMenuItem::other;
}

}  // namespace

void trim_context_menu(ICoreWebView2ContextMenuItemCollection* items) {
  UINT32 count = 0;
  if (!items || FAILED(items->get_Count(&count))) return;
  std::vector<ComPtr<ICoreWebView2ContextMenuItem>> held(count);
  std::vector<ContextMenuItem> entries(count, ContextMenuItem::other);
  for (UINT32 at = 0; at < count; ++at) {
    if (FAILED(items->GetValueAtIndex(at, &held[at])) || !held[at]) continue;
    entries[at] = entry_of(held[at].Get());
    COREWEBVIEW2_CONTEXT_MENU_ITEM_KIND kind = 0;
    ComPtr<ICoreWebView2ContextMenuItemCollection> children;
    if (SUCCEEDED(held[at]->get_Kind(&kind)) &&
        kind == COREWEBVIEW2_CONTEXT_MENU_ITEM_KIND_SUBMENU &&
        SUCCEEDED(held[at]->get_Children(&children))) {
      trim_context_menu(children.Get());
    }
  }
  auto kept = window::kept_context_menu_items(entries, window::kReleaseBuild);
  // From the end, so that the indices still to visit stay where they were. An entry the engine
  // will not remove stays in its menu.
  for (UINT32 at = count; at-- > 0;) {
    if (!kept[at]) items->RemoveValueAtIndex(at);
  }
}

}  // namespace keel::win32
