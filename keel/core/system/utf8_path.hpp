#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace keel::system {

// The path that UTF-8 text names, whatever the system's narrow encoding (on Windows, the ANSI
// code page, in which a name outside it would name another file or none).
inline std::filesystem::path utf8_path(std::string_view text) {
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

// The path as UTF-8 text.
inline std::string utf8_text(const std::filesystem::path& path) {
  auto text = path.u8string();
  return std::string(text.begin(), text.end());
}

}  // namespace keel::system
