/*
 * Turns an RGBA image into a native icon: pixels go into a bitmap Windows can read, which is
 * paired with a blank mask and handed over. The caller owns the result and frees it with
 * DestroyIcon.
 */
#include "window_icon.hpp"

#include <vector>

namespace keel::win32 {

HICON make_icon(const Image& image) {
  // The exact size match keeps the copy loop below within both buffers.
  if (image.width == 0 || image.height == 0 ||
      image.rgba.size() != size_t{image.width} * image.height * 4) {
    return nullptr;
  }
  // A top-down 32-bit colour bitmap with alpha; Windows wants blue, green, red, alpha.
  BITMAPV5HEADER header{};
  header.bV5Size = sizeof header;
  header.bV5Width = static_cast<LONG>(image.width);
  header.bV5Height = -static_cast<LONG>(image.height);
  header.bV5Planes = 1;
  header.bV5BitCount = 32;
  header.bV5Compression = BI_BITFIELDS;
  header.bV5RedMask = 0x00FF0000;
  header.bV5GreenMask = 0x0000FF00;
  header.bV5BlueMask = 0x000000FF;
  header.bV5AlphaMask = 0xFF000000;
  void* bits = nullptr;
  HDC screen = GetDC(nullptr);
  HBITMAP colour = CreateDIBSection(screen, reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS,
                                    &bits, nullptr, 0);
  ReleaseDC(nullptr, screen);
  if (!colour) return nullptr;
  auto* out = static_cast<uint8_t*>(bits);
  // Red and blue trade places: RGBA 10, 20, 30, 255 is stored as 30, 20, 10, 255.
  for (size_t i = 0; i < image.rgba.size(); i += 4) {
    out[i] = image.rgba[i + 2];
    out[i + 1] = image.rgba[i + 1];
    out[i + 2] = image.rgba[i];
    out[i + 3] = image.rgba[i + 3];
  }
  // The alpha channel decides; the mask, all clear, is only required to exist.
  std::vector<uint8_t> clear((image.width + 15) / 16 * 2 * image.height, 0);
  // Mask rows are padded to 16 bits: a 17-pixel row takes 32 / 16 * 2 = 4 bytes.
  HBITMAP mask = CreateBitmap(static_cast<int>(image.width), static_cast<int>(image.height), 1, 1,
                              clear.data());
  ICONINFO info{TRUE, 0, 0, mask, colour};
  HICON icon = CreateIconIndirect(&info);
  // The icon holds copies, so both bitmaps go even when creating it failed.
  DeleteObject(mask);
  DeleteObject(colour);
  return icon;
}

}  // namespace keel::win32
