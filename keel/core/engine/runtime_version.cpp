#include "engine/runtime_version.hpp"

#include <charconv>

namespace keel::engine {

std::optional<RuntimeVersion> RuntimeVersion::parse(std::string_view text) {
  RuntimeVersion version;
  for (size_t i = 0; i < version.parts.size(); ++i) {
    auto dot = text.find('.');
    bool last = i + 1 == version.parts.size();
    if (last != (dot == std::string_view::npos)) return std::nullopt;
    auto part = text.substr(0, dot);
    // from_chars alone would take a part it reads only the start of, or one with no digits.
    if (part.empty() || part.find_first_not_of("0123456789") != std::string_view::npos) {
      return std::nullopt;
    }
    if (std::from_chars(part.data(), part.data() + part.size(), version.parts[i]).ec !=
        std::errc{}) {
      return std::nullopt;  // beyond 32 bits
    }
    text.remove_prefix(last ? text.size() : dot + 1);
  }
  return version;
}

std::string RuntimeVersion::to_string() const {
  std::string text = std::to_string(parts[0]);
  for (size_t i = 1; i < parts.size(); ++i) {
    text += '.';
    text += std::to_string(parts[i]);
  }
  return text;
}

}  // namespace keel::engine
