#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace keel {

// A shell-style wildcard pattern, compiled once and matched case-sensitively against a whole
// text: "*" any run of characters ("/" included), "?" one character, "[...]" a class with
// ranges and "[!...]" negation.
class Pattern {
 public:
  // Nothing when the pattern is malformed.
  static std::optional<Pattern> compile(std::string_view pattern);

  bool matches(std::string_view text) const;
  const std::string& source() const { return source_; }

 private:
  std::string source_;
  // The compiled form is private to the matcher and may change with it.
  std::vector<int> program_;
};

}  // namespace keel
