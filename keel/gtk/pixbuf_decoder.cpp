#include "pixbuf_decoder.hpp"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "images/decoding.hpp"

namespace keel::gtk {
namespace {

struct Announced {
  const ImageBounds& bounds;
  std::optional<Error> too_large;
};

// The loader announces the size before it decodes pixels: an image out of bounds is scaled to
// one pixel by the loaders that can, is fed no more data, and is refused.
void on_size_prepared(GdkPixbufLoader* loader, int width, int height, Announced* announced) {
  announced->too_large =
      images::announced_size_problem(static_cast<uint64_t>(std::max(width, 0)),
                                     static_cast<uint64_t>(std::max(height, 0)), announced->bounds);
  if (announced->too_large) gdk_pixbuf_loader_set_size(loader, 1, 1);
}

}  // namespace

Result<RgbaImage> decode_with_pixbuf(std::span<const uint8_t> encoded, const ImageBounds& bounds) {
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
  Announced announced{bounds, std::nullopt};
  g_signal_connect(loader, "size-prepared", G_CALLBACK(on_size_prepared), &announced);
  GError* error = nullptr;
  constexpr size_t kChunk = 64 * 1024;
  bool written = true;
  for (size_t at = 0; written && !announced.too_large && at < encoded.size(); at += kChunk) {
    written = gdk_pixbuf_loader_write(loader, encoded.data() + at,
                                      std::min(kChunk, encoded.size() - at), &error);
  }
  // A failed write has closed the loader already. A loader may wait for the end of the data
  // before it reads even the size.
  bool loaded = written && gdk_pixbuf_loader_close(loader, &error);
  if (announced.too_large) {
    // Cut short on purpose: what the loader says of the missing rest means nothing.
    g_clear_error(&error);
    g_object_unref(loader);
    return *announced.too_large;
  }
  if (!loaded) {
    std::string reason = error ? error->message : "unknown format";
    g_clear_error(&error);
    g_object_unref(loader);
    return images::undecodable(reason);
  }
  GdkPixbuf* decoded = gdk_pixbuf_loader_get_pixbuf(loader);
  if (!decoded) {
    g_object_unref(loader);
    return images::undecodable("it holds no picture");
  }
  GdkPixbuf* pixbuf = gdk_pixbuf_add_alpha(decoded, FALSE, 0, 0, 0);
  g_object_unref(loader);

  RgbaImage image;
  image.width = static_cast<uint32_t>(gdk_pixbuf_get_width(pixbuf));
  image.height = static_cast<uint32_t>(gdk_pixbuf_get_height(pixbuf));
  const size_t row = size_t{image.width} * 4;
  const auto stride = static_cast<size_t>(gdk_pixbuf_get_rowstride(pixbuf));
  const guint8* pixels = gdk_pixbuf_read_pixels(pixbuf);
  image.rgba.resize(row * image.height);
  for (uint32_t y = 0; y < image.height; ++y)
    std::memcpy(image.rgba.data() + y * row, pixels + y * stride, row);
  g_object_unref(pixbuf);
  return image;
}

}  // namespace keel::gtk
