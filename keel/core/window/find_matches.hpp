#pragma once

#include <string>

namespace keel::window {

// The most matches a find counts; more are reported as more than this.
inline constexpr unsigned kFindMatchLimit = 1000;

// What the find bar says about the matches of its text in the page.
std::string find_matches_text(unsigned count);

}  // namespace keel::window
