#pragma once

#include <windows.h>

#include "keel/desktop.hpp"

namespace keel::win32 {

// The modal task dialog that says the web engine is missing, owned by `owner`; its download
// link opens through `desktop`. Returns when the user closes it.
void show_missing_engine_dialog(HWND owner, Desktop& desktop);

}  // namespace keel::win32
