#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace keel::bridge {

// Longer than any command key a shell or plug-in defines, short enough to quote in an error.
inline constexpr size_t kMaxCommandNameBytes = 256;

// A command name as it left the page: the JSON text of the script string, so that the name
// keeps every character, NULs included, and an unpaired surrogate stays visible as its escape.
struct CommandName {
  std::string name;
  std::string error;  // empty when the name is well-formed
};

// The name, or why it is not one: not the text of a Unicode string (an unpaired surrogate),
// empty, holding a NUL, or longer than kMaxCommandNameBytes in UTF-8.
CommandName read_command_name(std::string_view json_text);

// `text` on one line of printable ASCII, at most `limit` bytes of it: other bytes as \xHH, and
// "..." after a cut.
std::string escaped(std::string_view text, size_t limit);

}  // namespace keel::bridge
