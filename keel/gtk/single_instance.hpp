#pragma once

#include <gio/gio.h>

#include <functional>
#include <string>

namespace keel::gtk {

// Registers the process as the program's instance on the session bus, named by `identifier`,
// for as long as it runs; `launched_again` is called on the event loop for each later launch.
// When another process is registered already, asks it to come forward and answers true. Runs
// on its own, answering false, without a session bus or with an identifier the bus cannot name.
bool forward_to_running_instance(const std::string& identifier,
                                 std::function<void()> launched_again);

// The program's instance registered on the session bus by the call above, which notifications
// are sent through and which activating one launches again; nothing without one.
GApplication* registered_instance();

}  // namespace keel::gtk
