#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/rgba_image.hpp"

namespace keel {

// A key combination that activates a menu item. `key` is one of "A".."Z", "0".."9",
// "F1".."F24" or a name of kAcceleratorKeyNames.
struct Accelerator {
  bool control = false;
  bool shift = false;
  bool alt = false;
  bool super = false;
  std::string key;
  friend bool operator==(const Accelerator&, const Accelerator&) = default;
};

// What the desktop does by itself for a menu item of the standard kind.
enum class MenuAction {
  undo,
  redo,
  cut,
  copy,
  paste,
  select_all,
  minimize,
  maximize,
  fullscreen,
  close_window,
  quit
};

// A menu as the desktop shows it: a snapshot that the backend turns into native widgets, and
// replaces when the menu changes.
struct MenuEntry {
  enum class Kind { submenu, normal, check, separator, action };
  Kind kind = Kind::normal;
  std::string id;  // the page's name for the item
  std::string text;
  bool enabled = true;
  bool checked = false;
  std::optional<Accelerator> accelerator;
  std::shared_ptr<const RgbaImage> icon;
  MenuAction action = MenuAction::copy;  // for Kind::action
  std::vector<MenuEntry> items;          // for Kind::submenu, and the top of a menu
  // Called on the event loop's thread when the user activates a normal or check item.
  std::function<void()> activate;
};

}  // namespace keel
