/*
 * Loads a file in binary mode, so no newline translation alters the bytes; an empty file gives an
 * empty vector rather than an error.
 */
#include "icon_codec/file_bytes.hpp"

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace icon_codec {

std::vector<uint8_t> read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open " + path.string());
  std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) throw std::runtime_error("cannot read " + path.string());
  return bytes;
}

}  // namespace icon_codec
