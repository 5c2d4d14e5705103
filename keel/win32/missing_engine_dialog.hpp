#pragma once

#include <windows.h>

#include "engine/engine_discovery.hpp"

namespace keel::win32 {

// The modal task dialog that says the web engine is missing or too old, owned by `owner`; its
// download link opens with the desktop's handler before the dialog goes on, as the program ends
// once it is closed. Returns when the user closes it.
void show_missing_engine_dialog(HWND owner, const engine::NoEngine& lack);

}  // namespace keel::win32
