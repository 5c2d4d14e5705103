/*
 * Writes an RGBA image as an uncompressed PNG and wraps it in a data URI. encode_png checks the
 * pixel count, puts a filter byte before each row and has stored_zlib_stream pack the rows;
 * put_chunk then frames header, pixels and end marker. Two checksums are at work: Adler-32 over
 * the raw rows inside the zlib stream, and CRC-32 over each chunk.
 */
#include "pages/png_data_uri.hpp"

#include <algorithm>
#include <array>
#include <span>

#include "text/base64.hpp"

namespace keel::pages {

namespace {

// Written by hand so that the core links no image library on any platform: an icon-sized image
// needs no compression, so the zlib stream is made of stored blocks.
constexpr size_t kStoredBlockBytes = 65535;

// The table is built on the first call and shared after that; the all-ones start and the final
// inversion are part of the CRC that PNG requires.
uint32_t crc32(std::span<const uint8_t> bytes) {
  static const auto table = [] {
    std::array<uint32_t, 256> entries{};
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k)
        c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
      entries[n] = c;
    }
    return entries;
  }();
  uint32_t c = 0xffffffffu;
  for (uint8_t byte : bytes)
    c = table[(c ^ byte) & 0xff] ^ (c >> 8);
  return c ^ 0xffffffffu;
}

uint32_t adler32(std::span<const uint8_t> bytes) {
  uint32_t a = 1, b = 0;
  for (uint8_t byte : bytes) {
    // Reducing at each byte keeps both sums below 65521, so each fits its 16-bit half of the
    // result.
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  return (b << 16) | a;
}

void put_u32(std::vector<uint8_t>& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8)
    out.push_back(static_cast<uint8_t>(value >> shift));
}

void put_chunk(std::vector<uint8_t>& out, const char (&type)[5], std::span<const uint8_t> data) {
  put_u32(out, static_cast<uint32_t>(data.size()));
  // The checksum starts here, so it covers type and data but not the length before them.
  size_t typed = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  put_u32(out, crc32(std::span(out).subspan(typed)));
}

std::vector<uint8_t> stored_zlib_stream(std::span<const uint8_t> raw) {
  std::vector<uint8_t> stream{0x78, 0x01};
  size_t offset = 0;
  // A do loop, so that empty input still yields its one final block. 70000 bytes make two: 65535
  // with flag 0, then 4465 with flag 1.
  do {
    size_t length = std::min(kStoredBlockBytes, raw.size() - offset);
    bool last = offset + length == raw.size();
    stream.push_back(last ? 1 : 0);
    auto len = static_cast<uint16_t>(length);
    auto nlen = static_cast<uint16_t>(~len);
    stream.insert(stream.end(), {static_cast<uint8_t>(len), static_cast<uint8_t>(len >> 8),
                                 static_cast<uint8_t>(nlen), static_cast<uint8_t>(nlen >> 8)});
    stream.insert(stream.end(), raw.begin() + static_cast<ptrdiff_t>(offset),
                  raw.begin() + static_cast<ptrdiff_t>(offset + length));
    offset += length;
  } while (offset < raw.size());
  put_u32(stream, adler32(raw));
  return stream;
}

}  // namespace

std::optional<std::vector<uint8_t>> encode_png(const Image& image) {
  // A 16 by 16 image must bring 16 * 16 * 4 = 1024 bytes; this check keeps the row iterators below
  // inside the pixels.
  if (image.width == 0 || image.height == 0 ||
      image.rgba.size() != size_t{image.width} * image.height * 4) {
    return std::nullopt;
  }
  // Each row is led by filter type 0: the bytes as they are.
  size_t row = size_t{image.width} * 4;
  std::vector<uint8_t> raw;
  raw.reserve((row + 1) * image.height);
  for (size_t y = 0; y < image.height; ++y) {
    raw.push_back(0);
    auto first = image.rgba.begin() + static_cast<ptrdiff_t>(y * row);
    raw.insert(raw.end(), first, first + static_cast<ptrdiff_t>(row));
  }

  std::vector<uint8_t> header;
  put_u32(header, image.width);
  put_u32(header, image.height);
  header.insert(header.end(), {8, 6, 0, 0, 0});  // 8-bit RGBA, deflate, no interlace

  std::vector<uint8_t> file{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  put_chunk(file, "IHDR", header);
  put_chunk(file, "IDAT", stored_zlib_stream(raw));
  put_chunk(file, "IEND", {});
  return file;
}

std::optional<std::string> png_data_uri(const Image& image) {
  auto file = encode_png(image);
  if (!file) return std::nullopt;
  return "data:image/png;base64," + text::to_base64(*file);
}

}  // namespace keel::pages
