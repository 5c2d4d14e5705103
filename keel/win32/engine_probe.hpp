#pragma once

#include "engine/engine_discovery.hpp"

namespace keel::detail {

// The running system's environment, registry and files, as engine discovery reads them.
EngineProbe system_engine_probe();

}  // namespace keel::detail
