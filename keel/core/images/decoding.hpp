#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "backend/rgba_image.hpp"
#include "keel/error.hpp"

namespace keel::images {

// What every platform's decoder answers about an image file (ShellOps::decode_image), in the
// words pages get everywhere.

// Why the file gives no image: "cannot decode the image: " and the decoder's reason.
Error undecodable(std::string_view reason);

// Why an image of the size its file announces may not be decoded, or nothing when it may: it is
// checked before any pixel is decoded.
std::optional<Error> announced_size_problem(uint64_t width, uint64_t height,
                                            const ImageBounds& bounds);

// The size of one of the images a file holds, as its header announces it.
struct FrameSize {
  uint64_t width = 0;
  uint64_t height = 0;
};

// Which of a file's images a page gets: of an icon file's, the largest (the first of those);
// of any other file's, the first (an animation's first frame). 0 for a file of none.
size_t chosen_frame(bool icon_file, std::span<const FrameSize> frames);

}  // namespace keel::images
