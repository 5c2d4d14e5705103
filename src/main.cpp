#include "src/start_application.hpp"

// The command line is deliberately not read. Windows' runtime enters the program at wmain.
#ifdef _WIN32
int wmain() {
#else
int main() {
#endif
  corvane::start_application();
}
