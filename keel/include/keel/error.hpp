#pragma once

#include <string>

namespace keel {

// A failure with a printable description.
struct Error {
  std::string description;
};

}  // namespace keel
