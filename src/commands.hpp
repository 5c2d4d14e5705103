#pragma once

#include "keel/invocation.hpp"

namespace corvane {

// The program's command handler: answers whether it handled the invocation.
bool dispatch_command(keel::Invocation& invocation);

}  // namespace corvane
