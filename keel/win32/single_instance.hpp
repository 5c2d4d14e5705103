#pragma once

#include <functional>
#include <string>

namespace keel::win32 {

// Claims the program's one instance in the user's logon session, named by `identifier`, for as
// long as the process runs; `launched_again` is called on the event loop for each later launch.
// When another process holds the claim, lets it take the foreground, asks it to come forward
// and answers true. Runs on its own, answering false, when the claim cannot be made or the
// holder never answers (it may be ending).
bool forward_to_running_instance(const std::string& identifier,
                                 std::function<void()> launched_again);

}  // namespace keel::win32
