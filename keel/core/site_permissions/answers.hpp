#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "site_permissions/capability.hpp"

namespace keel::site_permissions {

// The user's answers, by site origin ("https://app.example.com") and capability: true allowed.
using Answers = std::map<std::string, std::map<Capability, bool>, std::less<>>;

struct ParsedAnswers {
  Answers answers;
  // Why the text was not read, when it was not: the answers are then empty.
  std::optional<std::string> problem;
};

// The answers file (docs/permissions.md):
//   {"version": 1, "origins": {"https://app.example.com": {"camera": "allow", ...}, ...}}
// A text that is not exactly that shape, with serialised http or https origins and known
// capability names, is read as no answers at all, with the problem said.
ParsedAnswers parse_answers(std::string_view text);
std::string serialise_answers(const Answers& answers);

}  // namespace keel::site_permissions
