#pragma once

namespace corvane {

// Assembles keel with the opener and the program's command handler, builds the application
// context on its own thread and runs the application. Does not return.
[[noreturn]] void start_application();

}  // namespace corvane
