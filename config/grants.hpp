#pragma once

#include <vector>

#include "keel/permissions.hpp"

namespace corvane {

// The program's access grants, resolved against keel's permission catalogue at start-up.
std::vector<keel::Grant> access_grants();

}  // namespace corvane
