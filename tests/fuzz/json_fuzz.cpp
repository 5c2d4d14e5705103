// The bridge's JSON reader and writer against nlohmann-json, which they must match: any text is
// accepted by both or by neither and read into the same value, and any value, or the input as
// one string of any bytes, is written as the library writes it.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "bridge/json_reader.hpp"
#include "bridge/json_writer.hpp"

namespace {

using nlohmann::json;

std::string library_text(const json& value) {
  return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

// Types as well as values, but for the sign of a whole zero: see json_reader.hpp.
bool same(const json& a, const json& b) {
  bool whole_numbers = a.is_number_integer() && b.is_number_integer();
  if ((a.type() != b.type() && !whole_numbers) || a.size() != b.size()) return false;
  if (a.is_object()) {
    for (auto it = a.begin(), other = b.begin(); it != a.end(); ++it, ++other) {
      if (it.key() != other.key() || !same(*it, *other)) return false;
    }
    return true;
  }
  if (a.is_array()) {
    for (size_t i = 0; i < a.size(); ++i) {
      if (!same(a[i], b[i])) return false;
    }
    return true;
  }
  return library_text(a) == library_text(b);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  auto ours = keel::bridge::read_json(text);
  auto library = json::parse(text, nullptr, false);
  if (ours.has_value() == library.is_discarded()) std::abort();
  if (ours && !same(*ours, library)) std::abort();
  if (ours && keel::bridge::json_text(*ours) != library_text(library)) std::abort();
  if (keel::bridge::json_text(json(text)) != library_text(json(text))) std::abort();
  std::string escaped;
  keel::bridge::append_json(escaped, json(text), keel::bridge::NonAscii::escaped);
  if (escaped != json(text).dump(-1, ' ', true, json::error_handler_t::replace)) std::abort();
  return 0;
}
