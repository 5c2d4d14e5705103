#pragma once

#include <string_view>

namespace keel::detail {

// The page side of the command bridge: a script whose value is an installer function. The
// backend runs it in every frame before the frame's own scripts and calls the installer with
// its transport function and the run key; the installer puts `window.__keel_bridge__` in place.
//
// The transport function is called as post(command, body, key) and returns a promise that
// settles with the reply: body is JSON text, or a Uint8Array or ArrayBuffer for a raw-bytes
// body.
std::string_view bridge_script();

}  // namespace keel::detail
