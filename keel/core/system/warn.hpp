#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace keel {

// Says a warning on stderr as one line of its own, in the shell's voice: something the program
// goes on without (a setting this platform lacks, a folder that cannot be written, a damaged
// file set aside). Header-only, so that the web extension, which links no core library, says its
// warnings in the same voice.
inline void warn(std::string_view text) {
  std::string line = "keel: ";
  line.append(text);
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

}  // namespace keel
