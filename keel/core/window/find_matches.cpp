/*
 * Puts a match count into words: 1000 is still given exactly, 1001 becomes "More than 1000
 * matches".
 */
#include "find_matches.hpp"

namespace keel::window {

std::string find_matches_text(unsigned count) {
  if (count == 0) return "No matches";
  if (count == 1) return "1 match";
  if (count > kFindMatchLimit) return "More than " + std::to_string(kFindMatchLimit) + " matches";
  return std::to_string(count) + " matches";
}

}  // namespace keel::window
