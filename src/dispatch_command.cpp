#include "src/commands.hpp"

namespace corvane {

// The program's commands arrive with the greeting command; until then it handles none.
bool dispatch_command(keel::Invocation&) {
  return false;
}

}  // namespace corvane
