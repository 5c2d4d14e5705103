/*
 * Makes a usable file name out of a suggested one, and finds a free temporary name beside the
 * final path. The length is cut last, since repairing the text can change its size.
 */
#include "downloads/file_names.hpp"

#include <algorithm>

#include "text/utf8.hpp"

namespace keel::downloads {
namespace {

constexpr size_t kMaxNameBytes = 255;
constexpr size_t kMaxKeptExtension = 16;

bool forbidden(unsigned char c) {
  return c < 0x20 || c == 0x7f || std::string_view("<>:\"|?*").find(char(c)) != std::string::npos;
}

// Cuts `text` to at most `bytes` bytes, never inside a character.
std::string_view cut(std::string_view text, size_t bytes) {
  if (text.size() <= bytes) return text;
  // Bytes of the form 10xxxxxx continue a character. Cutting the three bytes of "aé" to 2 would
  // split the é, so the cut steps back to 1 and leaves "a".
  while (bytes > 0 && (static_cast<unsigned char>(text[bytes]) & 0xC0) == 0x80)
    --bytes;
  return text.substr(0, bytes);
}

}  // namespace

std::string safe_file_name(std::string_view suggested) {
  auto last_separator = suggested.find_last_of("/\\");
  if (last_separator != std::string_view::npos) suggested.remove_prefix(last_separator + 1);
  std::string name = text::repair_utf8(suggested);
  for (auto& c : name) {
    if (forbidden(static_cast<unsigned char>(c))) c = '_';
  }
  // When only dots and spaces are left the search gives npos, which min turns into the full
  // length, emptying the name.
  name.erase(0, std::min(name.size(), name.find_first_not_of(". ")));
  // Windows drops trailing dots and spaces itself, which would make another name of it.
  name.erase(std::min(name.size(), name.find_last_not_of(". ") + 1));
  if (name.empty()) return "download";
  if (name.size() <= kMaxNameBytes) return name;
  auto dot = name.rfind('.');
  std::string_view extension;
  // The dot counts towards the 16 bytes; a longer tail is cut like the rest of the name. A
  // 300-byte name ending in ".pdf" keeps at most 251 bytes before it.
  if (dot != std::string::npos && name.size() - dot <= kMaxKeptExtension) {
    extension = std::string_view(name).substr(dot);
  }
  return std::string(cut(name, kMaxNameBytes - extension.size())) + std::string(extension);
}

std::string partial_path(const std::string& final_path,
                         const std::function<bool(const std::string&)>& taken) {
  std::string candidate = final_path + ".part";
  // For "a.zip" the candidates are "a.zip.part", "a.zip.1.part", "a.zip.2.part" and so on.
  for (int n = 1; taken(candidate); ++n) {
    candidate = final_path + "." + std::to_string(n) + ".part";
  }
  return candidate;
}

}  // namespace keel::downloads
