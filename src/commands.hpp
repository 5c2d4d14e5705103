#pragma once

#include <string>
#include <string_view>

#include "keel/invocation.hpp"

namespace corvane {

// The program's command handler: answers `greet`, and leaves every other name untouched for
// the bridge, answering that it did not handle it.
bool dispatch_command(keel::Invocation& invocation);

std::string greet(std::string_view name);

}  // namespace corvane
