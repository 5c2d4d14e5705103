#pragma once

#include <windows.h>

#include <cstdint>

#include "backend/rgba_image.hpp"

namespace keel::win32 {

// A page's image made into what Windows shows beside a menu item or in the notification area,
// scaled to `side` x `side` by the Windows Imaging Component. Null when the image is not a
// whole RGBA image or Windows refuses. The caller frees it (DeleteObject, DestroyIcon).
HBITMAP menu_bitmap(const RgbaImage& image, uint32_t side);
HICON small_icon(const RgbaImage& image, uint32_t side);

}  // namespace keel::win32
