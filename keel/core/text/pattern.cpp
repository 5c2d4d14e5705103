#include "keel/pattern.hpp"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "text/utf8.hpp"

namespace keel {
namespace {

// One character of a text: its code point, or a negative value for an ill-formed sequence,
// which then spans its maximal subpart; `end` is where the next character starts.
struct Character {
  int32_t code_point;
  size_t end;
};

Character character_at(std::string_view text, size_t pos) {
  int length = text::utf8_sequence(text.substr(pos));
  if (length < 0) return {-1, pos + static_cast<size_t>(-length)};
  // A well-formed sequence: the lead byte's payload bits, then six from each continuation.
  static constexpr uint8_t kLeadBits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
  auto byte = [&](int i) { return static_cast<uint8_t>(text[pos + static_cast<size_t>(i)]); };
  int32_t code_point = byte(0) & kLeadBits[length];
  for (int i = 1; i < length; ++i)
    code_point = (code_point << 6) | (byte(i) & 0x3F);
  return {code_point, pos + static_cast<size_t>(length)};
}

enum class Op : uint8_t { literal, any_one, any_run, in_class, not_in_class };

// A literal covers [begin, end) of the literal bytes; a class covers [begin, end) of the ranges.
struct Step {
  Op op;
  uint32_t begin = 0;
  uint32_t end = 0;
};

struct Range {
  int32_t first;
  int32_t last;
};

struct Compiled {
  std::string source;
  std::string literals;
  std::vector<Range> ranges;
  std::vector<Step> steps;
};

class Compiler {
 public:
  Compiler(std::string_view pattern, Compiled& program) : pattern_(pattern), program_(program) {}

  bool run() {
    if (!text::is_valid_utf8(pattern_)) return false;
    while (pos_ < pattern_.size()) {
      char c = pattern_[pos_];
      if (c == '*') {
        ++pos_;
        // Adjacent stars mean what one star means; one step keeps matching linear.
        if (program_.steps.empty() || program_.steps.back().op != Op::any_run) {
          program_.steps.push_back({Op::any_run});
        }
      } else if (c == '?') {
        ++pos_;
        program_.steps.push_back({Op::any_one});
      } else if (c == '[') {
        ++pos_;
        if (!character_class()) return false;
      } else {
        auto literal = next_character();
        if (!literal) return false;
        append_literal(*literal);
      }
    }
    return true;
  }

 private:
  // The bytes of the next character, "\" escapes resolved; nothing after a trailing "\".
  std::optional<std::string_view> next_character() {
    if (pattern_[pos_] == '\\' && ++pos_ == pattern_.size()) return std::nullopt;
    auto end = character_at(pattern_, pos_).end;
    auto bytes = pattern_.substr(pos_, end - pos_);
    pos_ = end;
    return bytes;
  }

  void append_literal(std::string_view bytes) {
    auto& steps = program_.steps;
    auto& literals = program_.literals;
    if (steps.empty() || steps.back().op != Op::literal) {
      steps.push_back({Op::literal, static_cast<uint32_t>(literals.size()),
                       static_cast<uint32_t>(literals.size())});
    }
    literals.append(bytes);
    steps.back().end = static_cast<uint32_t>(literals.size());
  }

  // Named classes, equivalence classes and collating symbols are not supported; refusing them
  // beats giving them a meaning of our own.
  bool at_bracket_form() const {
    return pattern_.compare(pos_, 2, "[:") == 0 || pattern_.compare(pos_, 2, "[=") == 0 ||
           pattern_.compare(pos_, 2, "[.") == 0;
  }

  std::optional<int32_t> class_member() {
    if (pos_ >= pattern_.size() || at_bracket_form()) return std::nullopt;
    auto bytes = next_character();
    if (!bytes) return std::nullopt;
    return character_at(*bytes, 0).code_point;
  }

  // Called after the opening "[".
  bool character_class() {
    Step step{Op::in_class, static_cast<uint32_t>(program_.ranges.size())};
    if (pos_ < pattern_.size() && (pattern_[pos_] == '!' || pattern_[pos_] == '^')) {
      step.op = Op::not_in_class;
      ++pos_;
    }
    for (bool first = true;; first = false) {
      if (pos_ >= pattern_.size()) return false;
      if (pattern_[pos_] == ']' && !first) {
        ++pos_;
        break;
      }
      auto low = class_member();
      if (!low) return false;
      auto high = low;
      if (pattern_.compare(pos_, 1, "-") == 0 && pos_ + 1 < pattern_.size() &&
          pattern_[pos_ + 1] != ']') {
        ++pos_;
        high = class_member();
        if (!high) return false;
      }
      program_.ranges.push_back({*low, *high});
    }
    step.end = static_cast<uint32_t>(program_.ranges.size());
    program_.steps.push_back(step);
    return true;
  }

  std::string_view pattern_;
  Compiled& program_;
  size_t pos_ = 0;
};

}  // namespace

struct Pattern::Program : Compiled {};

std::optional<Pattern> Pattern::compile(std::string_view pattern) {
  auto program = std::make_shared<Program>();
  program->source = pattern;
  if (!Compiler(pattern, *program).run()) return std::nullopt;
  return Pattern(std::move(program));
}

const std::string& Pattern::source() const {
  return program_->source;
}

bool Pattern::matches(std::string_view text) const {
  const auto& steps = program_->steps;
  constexpr size_t kNone = SIZE_MAX;
  size_t step = 0;
  size_t pos = 0;
  // The last star seen and where its run currently ends. A star matches anything, so when a
  // later step fails only a longer run for the last star can help: matching stays O(n * m).
  size_t star_step = kNone;
  size_t star_end = 0;

  auto step_matches = [&](const Step& s) {
    if (s.op == Op::literal) {
      auto literal = std::string_view(program_->literals).substr(s.begin, s.end - s.begin);
      if (text.compare(pos, literal.size(), literal) != 0) return false;
      pos += literal.size();
      return true;
    }
    if (pos >= text.size()) return false;
    auto character = character_at(text, pos);
    if (s.op != Op::any_one) {
      const auto* first = program_->ranges.data() + s.begin;
      const auto* last = program_->ranges.data() + s.end;
      bool member = std::any_of(first, last, [&](const Range& r) {
        return r.first <= character.code_point && character.code_point <= r.last;
      });
      if (member != (s.op == Op::in_class)) return false;
    }
    pos = character.end;
    return true;
  };

  for (;;) {
    if (step < steps.size()) {
      if (steps[step].op == Op::any_run) {
        star_step = step++;
        star_end = pos;
        continue;
      }
      size_t before = pos;
      if (step_matches(steps[step])) {
        ++step;
        continue;
      }
      pos = before;
    } else if (pos == text.size()) {
      return true;
    }
    if (star_step == kNone || star_end >= text.size()) return false;
    star_end = character_at(text, star_end).end;
    pos = star_end;
    step = star_step + 1;
  }
}

}  // namespace keel
