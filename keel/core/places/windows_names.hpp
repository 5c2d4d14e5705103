#pragma once

#include <string>
#include <string_view>

namespace keel::places {

// Whether Windows makes `name` into exactly one file or folder of that name: not empty, not
// dots only, no separator, reserved or control character, no trailing dot or space (which
// Windows drops), and no device name such as "CON", "NUL" or "COM1" (with or without an
// extension), which names the device wherever it stands.
bool names_one_windows_entry(std::string_view name);

// The same for a POSIX system, which takes any name but an empty one, "." and "..", and one
// with a slash.
bool names_one_posix_entry(std::string_view name);

// The UTF-8 text with its letters in upper case, as Windows compares file names: those of the
// Latin, Greek, Cyrillic and Armenian alphabets and the full-width Latin ones. Ill-formed
// sequences are kept as they are.
std::string windows_upper_case(std::string_view text);

}  // namespace keel::places
