#include "src/start_application.hpp"

// The command line is deliberately not read.
int main() {
  corvane::start_application();
}
