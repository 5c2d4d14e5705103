#pragma once

#include <windows.h>

#include <functional>

namespace keel::win32 {

// Runs functions on the event loop's thread, later. A message-only window carries them, so that
// they also run while a modal loop (a dialog) has the thread.
class LoopCalls {
 public:
  // On the loop's thread, before anything is posted.
  bool create();
  // From any thread; false when the loop is gone.
  bool post(std::function<void()> call) const;

 private:
  HWND window_ = nullptr;
};

}  // namespace keel::win32
