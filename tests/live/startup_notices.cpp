/*
 * Listens on the X root window for startup notification messages and joins them from their pieces.
 * The constructor subscribes, so it must run before the launch whose end is awaited. Waiting
 * drains the queued events, collects the pieces per sending window and looks for a removal that
 * names the id; messages it passes over are used up and not seen by a later call.
 */
#include "startup_notices.hpp"

#include <cstring>
#include <stdexcept>
#include <thread>

namespace live {

StartupNotices::StartupNotices() : display_(XOpenDisplay(nullptr)) {
  if (!display_) throw std::runtime_error("cannot open the X display");
  begin_ = XInternAtom(display_, "_NET_STARTUP_INFO_BEGIN", False);
  more_ = XInternAtom(display_, "_NET_STARTUP_INFO", False);
  // The messages are sent to the root window for those that listen to its property changes.
  XSelectInput(display_, DefaultRootWindow(display_), PropertyChangeMask);
  // The server has the subscription once this returns, so no later broadcast is missed.
  XSync(display_, False);
}

StartupNotices::~StartupNotices() {
  XCloseDisplay(display_);
}

bool StartupNotices::wait_for_removal(const std::string& id, std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  // The id as senders quote it, and bare.
  const std::string quoted = "ID=\"" + id + "\"", bare = "ID=" + id;
  while (std::chrono::steady_clock::now() < deadline) {
    while (XPending(display_) > 0) {
      XEvent event;
      XNextEvent(display_, &event);
      if (event.type != ClientMessage || event.xclient.format != 8) continue;
      Atom type = event.xclient.message_type;
      if (type != begin_ && type != more_) continue;
      std::string& message = partial_[event.xclient.window];
      if (type == begin_) message.clear();
      const char* piece = event.xclient.data.b;
      size_t length = strnlen(piece, sizeof event.xclient.data.b);
      message.append(piece, length);
      // Twenty bytes without a zero mean that more follows: a removal of 36 characters comes as
      // 20, then 16 and its ending zero.
      if (length == sizeof event.xclient.data.b) continue;
      std::string whole = std::move(message);
      partial_.erase(event.xclient.window);
      if (whole.starts_with("remove:") &&
          (whole.find(quoted) != std::string::npos || whole.find(bare) != std::string::npos)) {
        return true;
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

}  // namespace live
