#pragma once

#include <X11/Xlib.h>

#include <chrono>
#include <map>
#include <string>

namespace live {

// The startup notification messages that programs broadcast on the display, as a launcher hears
// them: "new: ...", "change: ...", "remove: ID=...". Heard from when this is made.
class StartupNotices {
 public:
  StartupNotices();
  ~StartupNotices();
  StartupNotices(const StartupNotices&) = delete;
  StartupNotices& operator=(const StartupNotices&) = delete;

  // Whether a message that ends the launch `id` is heard within `timeout`.
  bool wait_for_removal(const std::string& id, std::chrono::milliseconds timeout);

 private:
  Display* display_;
  Atom begin_;
  Atom more_;
  // Each message comes in pieces of 20 bytes from a window of its sender's.
  std::map<Window, std::string> partial_;
};

}  // namespace live
