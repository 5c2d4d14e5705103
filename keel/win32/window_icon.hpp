#pragma once

#include <windows.h>

#include "keel/context.hpp"

namespace keel::win32 {

// The image as a native icon, or null when it is not a whole RGBA image.
HICON make_icon(const Image& image);

}  // namespace keel::win32
