#pragma once

#include <sys/types.h>

#include <string_view>
#include <vector>

namespace live {

// The living processes below `root`, at any depth (a sandbox may stand in between), whose
// command name starts with `name`. The kernel keeps only 15 bytes of a command name.
std::vector<pid_t> descendants_named(pid_t root, std::string_view name);

}  // namespace live
