/*
 * Decodes a command name from its JSON text and checks it, pairing either the name or a reason
 * with an empty other half. Refusals that quote the name use the raw JSON text, cut to 80 bytes,
 * so a NUL shows as its escape.
 */
#include "bridge/command_name.hpp"

#include <nlohmann/json.hpp>

namespace keel::bridge {
namespace {

constexpr size_t kQuotedBytes = 80;

std::string refusal(std::string_view json_text, std::string_view why) {
  return "the command name " + escaped(json_text, kQuotedBytes) + " " + std::string(why);
}

}  // namespace

CommandName read_command_name(std::string_view json_text) {
  // With exceptions turned off, malformed text comes back as a discarded value instead of a throw.
  auto value = nlohmann::json::parse(json_text, nullptr, false);
  if (value.is_discarded() || !value.is_string()) {
    return {{}, refusal(json_text, "is not well-formed Unicode text")};
  }
  auto name = value.get<std::string>();
  if (name.empty()) return {{}, "the command name is empty"};
  if (name.find('\0') != std::string::npos) {
    return {{}, refusal(json_text, "holds a NUL character")};
  }
  if (name.size() > kMaxCommandNameBytes) {
    return {
        {},
        refusal(json_text, "is longer than " + std::to_string(kMaxCommandNameBytes) + " bytes")};
  }
  return {std::move(name), {}};
}

std::string escaped(std::string_view text, size_t limit) {
  constexpr char kHex[] = "0123456789abcdef";
  std::string line;
  for (char c : text.substr(0, limit)) {
    auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7f) {
      line += c;
    } else {
      // The byte 0xe9 becomes \xe9: its high four bits pick 'e' and its low four '9'.
      line += {'\\', 'x', kHex[byte >> 4], kHex[byte & 0xf]};
    }
  }
  if (text.size() > limit) line += "...";
  return line;
}

}  // namespace keel::bridge
