#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace keel {

// A shell-style wildcard pattern, compiled once and matched case-sensitively against a whole
// text: "*" any run of characters ("/" included), "?" one character, "[...]" a class with
// ranges, "[!...]" or "[^...]" its negation, and "\" taking the next character literally.
// A "]" right after the opening "[" (or its negation mark) is a member of the class.
//
// A character is one UTF-8 code point; in a text that is not valid UTF-8 each ill-formed
// sequence counts as one character that only "?", "*" and negated classes match. The pattern
// itself must be valid UTF-8. Malformed patterns (an unterminated class, a trailing "\",
// the unsupported "[:", "[=" and "[." forms inside a class) do not compile.
class Pattern {
 public:
  // Nothing when the pattern is malformed.
  static std::optional<Pattern> compile(std::string_view pattern);

  // Copied, never moved from, so that every Pattern holds a program.
  Pattern(const Pattern&) = default;
  Pattern& operator=(const Pattern&) = default;

  bool matches(std::string_view text) const;
  const std::string& source() const;

 private:
  struct Program;
  explicit Pattern(std::shared_ptr<const Program> program) : program_(std::move(program)) {}

  // Immutable and shared: grant entries, and with them their patterns, are copied into every
  // call they let through, so a copy must cost no more than a reference count.
  std::shared_ptr<const Program> program_;
};

}  // namespace keel
