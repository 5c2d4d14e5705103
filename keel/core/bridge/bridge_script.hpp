#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "keel/invocation.hpp"

namespace keel::bridge {

// The page side of the command bridge: a script whose value is an installer function. The
// backend runs it in every frame before the frame's own scripts and calls the installer with
// its transport function and the run key; the installer puts the bridge in place as the
// window's `kBridgeGlobal` (page_scripts.hpp) and returns the function that settles calls.
//
// The transport function is called as post(command, body, key, id): body is JSON text, or a
// Uint8Array or ArrayBuffer for a raw-bytes body; id numbers the call. Its reply comes back as
// settle(id, ok, text), text being the JSON success value or the error text.
std::string_view bridge_script();

// The text of settle(id, ok, text) for a response: an error string as it stands; any other
// value, success or error, as JSON text, in which bytes that are not UTF-8 become U+FFFD.
std::string reply_text(const Response& response);

// The script that delivers `payload` to the page callback `callback_id` registered through the
// bridge.
std::string callback_script(uint64_t callback_id, const nlohmann::json& payload);

}  // namespace keel::bridge
