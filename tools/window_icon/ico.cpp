/*
 * Parses the directory of an icon file held in memory: the header gives a count, and each entry
 * after it points at one image. Sizes are checked before the bytes are read, because the
 * little-endian readers check nothing themselves. Images are neither decoded nor copied; each
 * result is a view into the caller's buffer, which must outlive it.
 */
#include "icon_codec/ico.hpp"

#include <stdexcept>
#include <string>

namespace icon_codec {
namespace {

constexpr size_t kHeaderSize = 6;
constexpr size_t kEntrySize = 16;

// Needs at + 1 inside b. Bytes 20 01 (hex) give 0x0120.
uint16_t le16(std::span<const uint8_t> b, size_t at) {
  return static_cast<uint16_t>(b[at] | b[at + 1] << 8);
}
uint32_t le32(std::span<const uint8_t> b, size_t at) {
  // Widened before shifting, since a high byte of 0x80 or more would overflow a signed int.
  return static_cast<uint32_t>(b[at]) | static_cast<uint32_t>(b[at + 1]) << 8 |
         static_cast<uint32_t>(b[at + 2]) << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

}  // namespace

std::vector<IcoEntry> read_ico(std::span<const uint8_t> file) {
  if (file.size() < kHeaderSize) throw std::runtime_error("icon file: shorter than its header");
  if (le16(file, 0) != 0 || le16(file, 2) != 1)
    throw std::runtime_error("icon file: header is not that of an icon file");
  size_t count = le16(file, 4);
  if (count == 0) throw std::runtime_error("icon file: holds no images");
  // Two entries need 6 + 2 * 16 = 38 bytes.
  if (file.size() < kHeaderSize + count * kEntrySize)
    throw std::runtime_error("icon file: directory of " + std::to_string(count) +
                             " entries runs past the end of the file");

  std::vector<IcoEntry> entries;
  for (size_t i = 0; i < count; ++i) {
    size_t at = kHeaderSize + i * kEntrySize;
    uint32_t size = le32(file, at + 8);
    uint32_t offset = le32(file, at + 12);
    // Compared in 64 bits so that a huge offset cannot wrap round.
    if (size == 0 || uint64_t{offset} + size > file.size())
      throw std::runtime_error("icon file: image " + std::to_string(i + 1) +
                               " lies outside the file");
    entries.push_back({.width = file[at] == 0 ? 256u : file[at],
                       .height = file[at + 1] == 0 ? 256u : file[at + 1],
                       .colour_count = file[at + 2],
                       .planes = le16(file, at + 4),
                       .bits_per_pixel = le16(file, at + 6),
                       .image = file.subspan(offset, size)});
  }
  return entries;
}

}  // namespace icon_codec
