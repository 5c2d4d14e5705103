#pragma once

#include <windows.h>
// After windows.h:
#include <shellapi.h>

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "backend/tray_entry.hpp"
#include "keel/error.hpp"

namespace keel::win32 {

// The tray icons in the taskbar's notification area, one for each id, owned by one hidden window
// that hears what the user does with them: a left click (or Enter) is the left button, the
// context menu (a right click, or Shift+F10) the right one, where the icon's menu shows when it
// has one. When Explorer starts again, it adds them again. Used on the loop's thread.
class TrayIcons {
 public:
  TrayIcons() = default;
  ~TrayIcons();
  TrayIcons(const TrayIcons&) = delete;
  TrayIcons& operator=(const TrayIcons&) = delete;

  // Shows the icon, or the icon already under its id as it now is. An error, showing nothing,
  // when Windows refuses it (no taskbar runs).
  std::optional<Error> show(const TrayEntry& tray);
  void hide(std::string_view id);

 private:
  struct Icon {
    UINT uid = 0;
    TrayEntry entry;
    HICON picture = nullptr;
  };

  static LRESULT CALLBACK window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  bool make_window();
  NOTIFYICONDATAW data_of(const Icon& icon) const;
  bool add(const Icon& icon) const;
  void act(UINT uid, UINT event, POINT at);
  // Shows the icon's menu at `at` and runs what the user chooses; false when it has none.
  bool show_menu(const TrayEntry& entry, POINT at);

  HWND window_ = nullptr;
  UINT taskbar_created_ = 0;
  UINT next_uid_ = 1;
  std::map<std::string, Icon, std::less<>> icons_;
};

}  // namespace keel::win32
