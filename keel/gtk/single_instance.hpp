#pragma once

#include <gio/gio.h>

#include <functional>
#include <string>

namespace keel::gtk {

// How the desktop follows a launch until its window shows: an X11 startup notification id
// (DESKTOP_STARTUP_ID) and a Wayland activation token (XDG_ACTIVATION_TOKEN), each empty when the
// launcher gave none.
struct Launch {
  std::string startup_id;
  std::string activation_token;
};

// Registers the process as the program's instance on the session bus, named by `identifier`,
// for as long as it runs; `launched_again` is called on the event loop for each later launch.
// When another process is registered already, asks it to come forward, handing it this launch's
// startup notification, and answers true. Runs on its own, answering false, without a session bus
// or with an identifier the bus cannot name.
bool forward_to_running_instance(const std::string& identifier,
                                 std::function<void(Launch)> launched_again);

// Answers a later launch: `bring_forward` raises a window on the launch's behalf, which the desktop
// allows for the launch's token, and then the launch's startup notification is complete, so that
// the launcher's busy cursor ends.
void answer_launch(const Launch& launch, const std::function<void()>& bring_forward);

// The program's instance registered on the session bus by the call above, which notifications
// are sent through and which activating one launches again; nothing without one.
GApplication* registered_instance();

}  // namespace keel::gtk
