/*
 * Builds a Win32 menu by walking the entry tree: fill adds each item through add_item, which calls
 * fill again for a submenu. On the way, items that can be chosen are numbered into commands_,
 * while their key bindings and icon bitmaps gather in keys_ and bitmaps_. The accelerator table is
 * made from keys_ once the walk is done, and command turns a chosen id back into its entry.
 */
#include "native_menu.hpp"

#include <array>
#include <string_view>
#include <utility>

#include "menus/menu_text.hpp"
#include "native_bitmaps.hpp"
#include "system/win32/win32_text.hpp"

namespace keel::win32 {
namespace {

// Command ids count from 1; those from 0xF000 are the system menu's.
constexpr size_t kMostCommands = 0xEFFF;

// The virtual key of an accelerator's key (menu_entry.hpp names them).
std::optional<WORD> virtual_key(const std::string& key) {
  if (key.size() == 1) return static_cast<WORD>(key[0]);  // "A".."Z", "0".."9": their own codes
  // "F12" gives 12, and VK_F1 + 12 - 1 is VK_F12. What follows the F must start with a number, as
  // std::stoi throws otherwise.
  if (key.size() >= 2 && key[0] == 'F' && key[1] != '0') {
    int number = std::stoi(key.substr(1));
    return static_cast<WORD>(VK_F1 + number - 1);
  }
  static constexpr std::array<std::pair<std::string_view, WORD>, 20> kKeys{{
      {"Space", VK_SPACE},     {"Enter", VK_RETURN},      {"Tab", VK_TAB},
      {"Backspace", VK_BACK},  {"Delete", VK_DELETE},     {"Escape", VK_ESCAPE},
      {"Insert", VK_INSERT},   {"Home", VK_HOME},         {"End", VK_END},
      {"PageUp", VK_PRIOR},    {"PageDown", VK_NEXT},     {"Up", VK_UP},
      {"Down", VK_DOWN},       {"Left", VK_LEFT},         {"Right", VK_RIGHT},
      {"Plus", VK_OEM_PLUS},   {"Minus", VK_OEM_MINUS},   {"Equal", VK_OEM_PLUS},
      {"Comma", VK_OEM_COMMA}, {"Period", VK_OEM_PERIOD},
  }};
  // "Plus" and "Equal" give the same code, since Windows has one virtual key for both.
  for (auto [name, code] : kKeys) {
    if (name == key) return code;
  }
  return std::nullopt;
}

}  // namespace

NativeMenu::NativeMenu(const MenuEntry& menu, Kind kind, uint32_t icon_side)
    : menu_(kind == Kind::bar ? CreateMenu() : CreatePopupMenu()), icon_side_(icon_side) {
  // Must come before the table is made, because fill is what collects keys_.
  if (menu_) fill(menu_, menu);
  if (!keys_.empty()) {
    accelerators_ = CreateAcceleratorTableW(keys_.data(), static_cast<int>(keys_.size()));
  }
}

NativeMenu::~NativeMenu() {
  if (accelerators_) DestroyAcceleratorTable(accelerators_);
  // Destroys the submenus too, but not the bitmaps its items show, which are therefore deleted
  // separately afterwards.
  if (menu_) DestroyMenu(menu_);
  for (HBITMAP bitmap : bitmaps_)
    DeleteObject(bitmap);
}

const MenuCommand* NativeMenu::command(UINT id) const {
  // Ids start at 1, so id 3 is commands_[2], and 0 stands for no command.
  if (id == 0 || id > commands_.size()) return nullptr;
  return &commands_[id - 1];
}

void NativeMenu::fill(HMENU menu, const MenuEntry& entry) {
  for (const auto& item : entry.items)
    add_item(menu, item);
}

void NativeMenu::add_item(HMENU menu, const MenuEntry& item) {
  if (item.kind == MenuEntry::Kind::separator) {
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    return;
  }
  std::wstring text = system::to_wide(menus::windows_menu_text(item.text, item.accelerator));
  MENUITEMINFOW info{};
  info.cbSize = sizeof info;
  info.fMask = MIIM_STRING | MIIM_STATE | MIIM_FTYPE;
  info.fType = MFT_STRING;
  // Points into `text`, which must live until InsertMenuItemW has copied it.
  info.dwTypeData = text.data();
  info.fState = (item.enabled ? MFS_ENABLED : MFS_DISABLED) |
                (item.kind == MenuEntry::Kind::check && item.checked ? MFS_CHECKED : 0);
  if (item.icon) {
    if (HBITMAP bitmap = menu_bitmap(*item.icon, icon_side_)) {
      // Kept for the destructor, as the menu does not take ownership of item bitmaps.
      bitmaps_.push_back(bitmap);
      info.fMask |= MIIM_BITMAP;
      info.hbmpItem = bitmap;
    }
  }
  if (item.kind == MenuEntry::Kind::submenu) {
    info.fMask |= MIIM_SUBMENU;
    info.hSubMenu = CreatePopupMenu();
    if (info.hSubMenu) fill(info.hSubMenu, item);
  } else if (commands_.size() < kMostCommands) {
    // Added before the id is read from the size, so the first command gets id 1 and command finds
    // it at index 0. Ids run on through submenus, as all levels share commands_.
    commands_.push_back(
        {item.activate,
         item.kind == MenuEntry::Kind::action ? std::optional(item.action) : std::nullopt,
         item.kind == MenuEntry::Kind::check});
    info.fMask |= MIIM_ID;
    info.wID = static_cast<UINT>(commands_.size());
    // Bound only if the accelerator also has a Windows label and its key has a virtual key;
    // otherwise the item can still be chosen from the menu.
    if (item.accelerator && menus::windows_accelerator_label(*item.accelerator)) {
      if (auto key = virtual_key(item.accelerator->key)) {
        BYTE flags = FVIRTKEY | (item.accelerator->control ? FCONTROL : 0) |
                     (item.accelerator->shift ? FSHIFT : 0) | (item.accelerator->alt ? FALT : 0);
        keys_.push_back({flags, *key, static_cast<WORD>(info.wID)});
      }
    }
  }
  // Inserting by position at the current count appends the item. Once kMostCommands is reached,
  // further items still appear but carry no id of their own.
  InsertMenuItemW(menu, GetMenuItemCount(menu), TRUE, &info);
}

}  // namespace keel::win32
