#pragma once

#include "engine/engine_discovery.hpp"

namespace keel::win32 {

// The running system's environment, registry and files, as engine discovery reads them.
engine::EngineProbe system_engine_probe();

}  // namespace keel::win32
