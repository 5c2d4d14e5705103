#pragma once

#include <nlohmann/json.hpp>

#include "backend/shell_ops.hpp"

// In the types' own namespace, where the JSON library looks for them.
namespace keel {

// The JSON shapes pages receive: {"x","y"}, {"width","height"} and monitors as
// {"name","size","position","scaleFactor","workArea":{"position","size"}}.
void to_json(nlohmann::json& out, const PhysicalPosition& position);
void to_json(nlohmann::json& out, const PhysicalSize& size);
void to_json(nlohmann::json& out, const Monitor& monitor);

}  // namespace keel
