/*
 * Reads JSON text into nlohmann values. With KEEL_SIMDJSON set, simdjson parses first and its tree
 * is rebuilt recursively as an nlohmann value; text it refuses is parsed again by nlohmann-json,
 * whose verdict stands. Without the macro, nlohmann-json does all the reading.
 */
#include "bridge/json_reader.hpp"

#include <cstdint>
#include <string_view>

#if KEEL_SIMDJSON
#include <simdjson.h>
#endif

namespace keel::bridge {
namespace {

std::optional<nlohmann::json> read_with_nlohmann(const std::string& text) {
  auto value = nlohmann::json::parse(text, nullptr, false);
  if (value.is_discarded()) return std::nullopt;
  return value;
}

#if KEEL_SIMDJSON

// nlohmann-json reads a whole number without a sign as unsigned, and keeps the last of
// repeated keys.
nlohmann::json converted(simdjson::dom::element element) {
  using simdjson::dom::element_type;
  switch (element.type()) {
    case element_type::ARRAY: {
      auto array = nlohmann::json::array();
      // The switch has already matched the element's type, so the unchecked value_unsafe cannot
      // meet a type error here or in the other cases.
      simdjson::dom::array items = element.get_array().value_unsafe();
      for (auto item : items)
        array.push_back(converted(item));
      return array;
    }
    case element_type::OBJECT: {
      auto object = nlohmann::json::object();
      simdjson::dom::object fields = element.get_object().value_unsafe();
      for (auto field : fields)
        object[std::string(field.key)] = converted(field.value);
      return object;
    }
    case element_type::INT64: {
      int64_t number = element.get_int64().value_unsafe();
      // simdjson reports 5 as INT64, so it is cast to unsigned to match nlohmann-json; -5 stays
      // signed.
      if (number >= 0) return static_cast<uint64_t>(number);
      return number;
    }
    case element_type::UINT64:
      return element.get_uint64().value_unsafe();
    case element_type::DOUBLE:
      return element.get_double().value_unsafe();
    case element_type::STRING:
      return std::string(element.get_string().value_unsafe());
    case element_type::BOOL:
      return element.get_bool().value_unsafe();
    case element_type::NULL_VALUE:
      break;
  }
  return nullptr;
}

#endif

}  // namespace

#if KEEL_SIMDJSON

const size_t kJsonReadPadding = simdjson::SIMDJSON_PADDING;

std::optional<nlohmann::json> read_json(const std::string& text) {
  {
    // A parser of its own for each text: one kept would keep the room of the largest text read.
    simdjson::dom::parser parser;
    // simdjson may read past the end of the text by up to its padding. When the string's spare
    // capacity covers that, the parser is told not to copy the text into a padded buffer first.
    bool padded = text.capacity() - text.size() >= kJsonReadPadding;
    simdjson::dom::element root;
    if (parser.parse(text.data(), text.size(), !padded).get(root) == simdjson::SUCCESS) {
      return converted(root);
    }
  }
  return read_with_nlohmann(text);
}

#else

const size_t kJsonReadPadding = 0;

std::optional<nlohmann::json> read_json(const std::string& text) {
  return read_with_nlohmann(text);
}

#endif

}  // namespace keel::bridge
