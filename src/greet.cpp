/*
 * Builds the greeting: "World" gives "Hello, World! You've been greeted from C++!".
 */
#include "src/commands.hpp"

namespace corvane {

std::string greet(std::string_view name) {
  std::string greeting = "Hello, ";
  greeting += name;
  greeting += "! You've been greeted from C++!";
  return greeting;
}

}  // namespace corvane
