#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "backend/menu_entry.hpp"

namespace keel::win32 {

// What choosing an item of a native menu does.
struct MenuCommand {
  std::function<void()> activate;    // normal and check items
  std::optional<MenuAction> action;  // standard items
  bool check = false;
};

// A Win32 menu made from a snapshot of a page's menu: its items numbered as commands, its
// icons as bitmaps `icon_side` pixels square, and its accelerators as a table. Freed with it,
// menu and all, unless a window still shows it.
class NativeMenu {
 public:
  enum class Kind { bar, popup };
  NativeMenu(const MenuEntry& menu, Kind kind, uint32_t icon_side);
  ~NativeMenu();
  NativeMenu(const NativeMenu&) = delete;
  NativeMenu& operator=(const NativeMenu&) = delete;

  HMENU handle() const { return menu_; }
  // Null when no item has an accelerator Windows can bind.
  HACCEL accelerators() const { return accelerators_; }
  // The command numbered `id`, or null.
  const MenuCommand* command(UINT id) const;

 private:
  void fill(HMENU menu, const MenuEntry& entry);
  void add_item(HMENU menu, const MenuEntry& item);

  HMENU menu_ = nullptr;
  HACCEL accelerators_ = nullptr;
  uint32_t icon_side_;
  std::vector<MenuCommand> commands_;  // command id - 1
  std::vector<ACCEL> keys_;
  std::vector<HBITMAP> bitmaps_;
};

}  // namespace keel::win32
