#pragma once

#include <string>
#include <variant>

namespace keel {

// A failure with a printable description.
struct Error {
  std::string description;
};

// What a fallible function gives back: an action returns std::optional<Error>, nothing when it
// succeeded; a function that makes a value returns Result<T>, the value or why there is none.
template <typename T>
using Result = std::variant<T, Error>;

}  // namespace keel
