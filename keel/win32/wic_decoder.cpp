/*
 * Turns an encoded image held in memory into RGBA pixels. The bytes are wrapped in a stream, WIC
 * picks a decoder for them, the frame sizes are read, and one frame is chosen and held against the
 * caller's bounds; only then is the pixel buffer allocated and filled. An HRESULT carries success
 * from step to step, so that a failed one skips those that depend on it and is turned into an
 * error's words.
 */
#include "wic_decoder.hpp"

#include <wincodec.h>
#include <wrl/client.h>

#include <vector>

#include "images/decoding.hpp"
#include "system/win32/win32_text.hpp"

namespace keel::win32 {
namespace {

using Microsoft::WRL::ComPtr;

// The component's own words where Windows has some; its codes otherwise.
std::string reason(HRESULT result) {
  switch (result) {
    case WINCODEC_ERR_COMPONENTNOTFOUND:
      return "Windows knows no decoder for its format";
    case WINCODEC_ERR_BADHEADER:
    case WINCODEC_ERR_BADIMAGE:
    case WINCODEC_ERR_BADSTREAMDATA:
    case WINCODEC_ERR_STREAMREAD:
    case WINCODEC_ERR_STREAMNOTAVAILABLE:
    // A plain Win32 error code, wrapped so that it compares with an HRESULT.
    case HRESULT_FROM_WIN32(ERROR_HANDLE_EOF):
      return "the file is damaged or cut short";
    default:
      return system::system_message(static_cast<DWORD>(result));
  }
}

}  // namespace

Result<RgbaImage> decode_with_wic(std::span<const uint8_t> encoded, const ImageBounds& bounds) {
  // The stream takes its length as a DWORD, and the cast below would keep only the low 32 bits: 4
  // GiB and 10 bytes would be read as 10 bytes.
  if (encoded.size() > UINT32_MAX) return images::undecodable("the file is too large");
  ComPtr<IWICImagingFactory> factory;
  ComPtr<IWICStream> stream;
  ComPtr<IWICBitmapDecoder> decoder;
  HRESULT result = CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                    IID_PPV_ARGS(&factory));
  if (SUCCEEDED(result)) result = factory->CreateStream(&stream);
  // WIC reads the bytes where they are; they outlive the decoder.
  if (SUCCEEDED(result)) {
    result = stream->InitializeFromMemory(const_cast<BYTE*>(encoded.data()),
                                          static_cast<DWORD>(encoded.size()));
  }
  if (SUCCEEDED(result)) {
    result = factory->CreateDecoderFromStream(stream.Get(), nullptr, WICDecodeMetadataCacheOnDemand,
                                              &decoder);
  }
  UINT count = 0;
  if (SUCCEEDED(result)) result = decoder->GetFrameCount(&count);
  if (FAILED(result)) return images::undecodable(reason(result));
  if (count == 0) return images::undecodable("it holds no picture");

  // Every frame's size comes from the headers; no pixel is decoded before one is chosen.
  GUID container{};
  decoder->GetContainerFormat(&container);
  std::vector<ComPtr<IWICBitmapFrameDecode>> frames(count);
  std::vector<images::FrameSize> sizes(count);
  // Only an icon file is looked through; elsewhere the first frame is the one.
  bool icon_file = container == GUID_ContainerFormatIco;
  // For anything but an icon only entry 0 is filled, so the frame chosen below must be 0 there:
  // the later entries of `frames` stay null.
  for (UINT i = 0; i < (icon_file ? count : 1); ++i) {
    UINT width = 0, height = 0;
    result = decoder->GetFrame(i, &frames[i]);
    if (SUCCEEDED(result)) result = frames[i]->GetSize(&width, &height);
    if (FAILED(result)) return images::undecodable(reason(result));
    sizes[i] = {width, height};
  }
  size_t chosen = images::chosen_frame(icon_file, sizes);
  auto [width, height] = sizes[chosen];
  // The size is only what the header claims, so it is checked before memory is set aside for it.
  if (auto problem = images::announced_size_problem(width, height, bounds)) return *problem;
  if (width == 0 || height == 0) return images::undecodable("it holds no picture");

  ComPtr<IWICFormatConverter> converter;
  result = factory->CreateFormatConverter(&converter);
  if (SUCCEEDED(result)) {
    result = converter->Initialize(frames[chosen].Get(), GUID_WICPixelFormat32bppRGBA,
                                   WICBitmapDitherTypeNone, nullptr, 0, WICBitmapPaletteTypeCustom);
  }
  RgbaImage image;
  image.width = static_cast<uint32_t>(width);
  image.height = static_cast<uint32_t>(height);
  // Four bytes a pixel: 256 by 256 takes 262,144. The first factor is a size_t because a product
  // of two uint32_t could wrap.
  image.rgba.resize(size_t{image.width} * image.height * 4);
  if (SUCCEEDED(result)) {
    // A null rectangle copies the whole frame. Rows follow each other without padding, so a width
    // of 256 gives a stride of 1024 bytes.
    result = converter->CopyPixels(nullptr, image.width * 4, static_cast<UINT>(image.rgba.size()),
                                   image.rgba.data());
  }
  if (FAILED(result)) return images::undecodable(reason(result));
  return image;
}

}  // namespace keel::win32
