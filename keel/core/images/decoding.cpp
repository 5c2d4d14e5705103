/*
 * Shared rules for decoding image files: how a failure is worded, which announced sizes are
 * refused, and which of several frames is used.
 */
#include "images/decoding.hpp"

#include <string>

namespace keel::images {

Error undecodable(std::string_view reason) {
  return Error{"cannot decode the image: " + std::string(reason)};
}

std::optional<Error> announced_size_problem(uint64_t width, uint64_t height,
                                            const ImageBounds& bounds) {
  // The sides are tested first, so with sides of at most 8192 the product cannot overflow 64 bits.
  if (width > bounds.max_side || height > bounds.max_side || width * height > bounds.max_pixels) {
    return undecodable("at " + std::to_string(width) + " x " + std::to_string(height) +
                       " pixels it is larger than an image may be");
  }
  return std::nullopt;
}

size_t chosen_frame(bool icon_file, std::span<const FrameSize> frames) {
  size_t chosen = 0;
  if (!icon_file) return chosen;
  for (size_t i = 1; i < frames.size(); ++i) {
    // Strictly greater: of 16 x 16, 48 x 48 and 48 x 48 the answer is index 1.
    if (frames[i].width * frames[i].height > frames[chosen].width * frames[chosen].height) {
      chosen = i;
    }
  }
  return chosen;
}

}  // namespace keel::images
