#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace keel::bridge {

// The spare capacity a transport gives a call's JSON text beyond its end, so that the reader can
// read it where it lies instead of copying it first. Text without it is read all the same.
extern const size_t kJsonReadPadding;

// The value of `text`, or nothing when it is not JSON: exactly what nlohmann-json accepts, read
// into the same value. Where a SIMD parser is built in (Linux), it reads the text and
// nlohmann-json has the last word only on what that parser refuses (numbers beyond 64 bits,
// nesting past its depth, and malformed text); elsewhere nlohmann-json reads it all. One
// difference remains: "-0" is the unsigned whole number 0, where nlohmann-json makes it a signed
// one (the SIMD parser reads it as "0"); the two compare and print the same.
std::optional<nlohmann::json> read_json(const std::string& text);

}  // namespace keel::bridge
