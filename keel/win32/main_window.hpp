#pragma once

#include <windows.h>

#include <functional>
#include <optional>

#include "keel/config.hpp"
#include "keel/context.hpp"
#include "keel/error.hpp"

namespace keel::win32 {

// A top-level window made from a window definition: its size in logical pixels at the DPI of
// the monitor it opens on, its limits, its place, its switches and the default icon. It keeps
// its logical size when it moves to a monitor of another DPI.
struct MainWindowEvents {
  // The window is about to be destroyed, and is still whole: what it hosts goes first.
  std::function<void()> closing;
  std::function<void()> destroyed;
  // The client area changed size, or moved to a monitor of another DPI; or the window was
  // shown, hidden, minimised or restored.
  std::function<void()> resized;
  // The window moved on the screen.
  std::function<void()> moved;
  // The window got the keyboard focus.
  std::function<void()> focused;
};

// Registers the window class; once, on the loop's thread.
std::optional<Error> register_main_window_class();

// Creates and shows the window; the system's error when it cannot. A window with an `owner`
// stays in front of it and is destroyed with it.
Result<HWND> create_main_window(const WindowConfig& config, const std::optional<Image>& icon,
                                MainWindowEvents events, HWND owner = nullptr);

}  // namespace keel::win32
