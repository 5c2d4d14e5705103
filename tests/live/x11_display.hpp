#pragma once

#include <X11/Xlib.h>
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace live {

struct TopLevel {
  Window id = 0;
  std::string title;
  int x = 0, y = 0, width = 0, height = 0;
};

struct Size {
  int width = 0, height = 0;
  friend bool operator==(const Size&, const Size&) = default;
};

// The test's own connection to the X display, to look at windows as a user would see them.
class X11Display {
 public:
  X11Display();
  ~X11Display();
  X11Display(const X11Display&) = delete;
  X11Display& operator=(const X11Display&) = delete;

  Size screen() const;
  // Viewable top-level windows of the process.
  std::vector<TopLevel> windows_of(pid_t pid);
  // Waits until the process shows a window and its size has settled.
  std::vector<TopLevel> wait_for_windows(pid_t pid, std::chrono::milliseconds timeout);
  // Waits until one of the process's windows is as `wanted` says (a page sets its title only
  // once it has loaded); nothing when none is by the deadline.
  std::optional<TopLevel> wait_for_window(pid_t pid,
                                          const std::function<bool(const TopLevel&)>& wanted,
                                          std::chrono::milliseconds timeout);
  std::optional<Size> min_size(Window window);
  std::optional<Size> max_size(Window window);
  // _NET_WM_ICON: width, height, then ARGB pixels.
  std::vector<unsigned long> icon(Window window);
  std::string wm_class(Window window);
  // Whether the window asks for the keyboard focus when it is mapped, as a window manager
  // reads it (WM_HINTS input, and a _NET_WM_USER_TIME that is not 0).
  bool asks_for_focus(Window window);
  // Whether the keyboard focus is on the window or inside it.
  bool has_focus(Window window);
  // Whether `window` gets the keyboard focus within `timeout`.
  bool wait_for_focus(Window window, std::chrono::milliseconds timeout);
  // Takes the keyboard focus from every window.
  void drop_focus();
  // Asks the window to close as the window manager's close button does.
  void request_close(Window window);
  // The colour (0xRRGGBB) that the display shows at the centre of the window; nothing while
  // the window is not shown.
  std::optional<uint32_t> centre_colour(Window window);

 private:
  std::optional<std::vector<unsigned char>> property(Window window, const char* name, Atom type,
                                                     int* format, unsigned long* items);
  Display* display_;
};

}  // namespace live
