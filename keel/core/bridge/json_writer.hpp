#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace keel::bridge {

// Whether characters beyond ASCII are written as they are or as \u escapes.
enum class NonAscii { kept, escaped };

// Appends `value` as JSON text to `out`, byte for byte as nlohmann-json writes it compactly with
// ill-formed UTF-8 replaced by U+FFFD, but escaping each string in one pass straight into `out`:
// replies and events can carry megabytes of text.
void append_json(std::string& out, const nlohmann::json& value,
                 NonAscii non_ascii = NonAscii::kept);

// `value` as JSON text, as append_json writes it.
std::string json_text(const nlohmann::json& value);

}  // namespace keel::bridge
