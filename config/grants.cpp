#include "config/grants.hpp"

namespace corvane {

std::vector<keel::Grant> access_grants() {
  // Local content in the main window gets the default sets of the built-in groups and of the
  // opener. The home URL is remote, so its page gets nothing.
  keel::Grant main_window;
  main_window.windows = {"main"};
  main_window.members = {"core:default", "opener:default"};
  return {main_window};
}

}  // namespace corvane
