/*
 * Turns RGBA pixels into GDI objects of a requested square size. Both makers go through scaled,
 * which checks the image and resizes it with WIC, and both return null when it yields nothing.
 * From there menu_bitmap writes premultiplied pixels into a DIB, while small_icon passes the
 * scaled pixels on to make_icon.
 */
#include "native_bitmaps.hpp"

#include <wincodec.h>
#include <wrl/client.h>

#include <optional>

#include "window_icon.hpp"

namespace keel::win32 {
namespace {

using Microsoft::WRL::ComPtr;

// A 16 x 16 image must hold exactly 1024 bytes. The later steps index and copy by these
// dimensions, so they rely on this check.
bool whole(const RgbaImage& image) {
  return image.width > 0 && image.height > 0 &&
         image.rgba.size() == size_t{image.width} * image.height * 4;
}

std::optional<RgbaImage> scaled(const RgbaImage& image, uint32_t side) {
  if (!whole(image) || side == 0) return std::nullopt;
  if (image.width == side && image.height == side) return image;
  ComPtr<IWICImagingFactory> factory;
  ComPtr<IWICBitmap> source;
  ComPtr<IWICBitmapScaler> scaler;
  // Needs COM initialised on the calling thread. Each later step runs only if the one before
  // succeeded, so `result` keeps the first failure.
  HRESULT result = CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                    IID_PPV_ARGS(&factory));
  if (SUCCEEDED(result)) {
    result = factory->CreateBitmapFromMemory(
        image.width, image.height, GUID_WICPixelFormat32bppRGBA, image.width * 4,
        static_cast<UINT>(image.rgba.size()), const_cast<BYTE*>(image.rgba.data()), &source);
  }
  if (SUCCEEDED(result)) result = factory->CreateBitmapScaler(&scaler);
  if (SUCCEEDED(result)) {
    result = scaler->Initialize(source.Get(), side, side, WICBitmapInterpolationModeFant);
  }
  RgbaImage out{std::vector<uint8_t>(size_t{side} * side * 4), side, side};
  if (SUCCEEDED(result)) {
    result =
        scaler->CopyPixels(nullptr, side * 4, static_cast<UINT>(out.rgba.size()), out.rgba.data());
  }
  if (FAILED(result)) return std::nullopt;
  return out;
}

}  // namespace

HBITMAP menu_bitmap(const RgbaImage& image, uint32_t side) {
  auto pixels = scaled(image, side);
  if (!pixels) return nullptr;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = static_cast<LONG>(side);
  // A positive height would mean rows from the bottom, and the image would show upside down.
  info.bmiHeader.biHeight = -static_cast<LONG>(side);  // rows from the top
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  // The section owns the memory `bits` points to; it goes when the bitmap is deleted.
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bitmap) return nullptr;
  // Menus blend a 32-bit bitmap by its alpha, which they take as premultiplied: blue, green,
  // red, alpha.
  auto* out = static_cast<uint8_t*>(bits);
  const auto& in = pixels->rgba;
  for (size_t i = 0; i < in.size(); i += 4) {
    // Swaps red and blue and scales each colour by alpha: red 200 at alpha 128 becomes 200 * 128 /
    // 255 = 100. Rows of 32-bit pixels have no padding, so one index serves both buffers.
    unsigned alpha = in[i + 3];
    out[i] = static_cast<uint8_t>(in[i + 2] * alpha / 255);
    out[i + 1] = static_cast<uint8_t>(in[i + 1] * alpha / 255);
    out[i + 2] = static_cast<uint8_t>(in[i] * alpha / 255);
    out[i + 3] = static_cast<uint8_t>(alpha);
  }
  return bitmap;
}

HICON small_icon(const RgbaImage& image, uint32_t side) {
  auto pixels = scaled(image, side);
  if (!pixels) return nullptr;
  return make_icon(Image{pixels->rgba, pixels->width, pixels->height});
}

}  // namespace keel::win32
