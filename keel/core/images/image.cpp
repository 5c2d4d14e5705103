/*
 * Turns RGBA pixels into resources whose bytes count against a shared budget, and reads encoded
 * image files from disk. make_image checks the size, then the byte count, then the budget; the
 * resource it makes gives its bytes back when it is destroyed. Each budget method locks the mutex,
 * so images may be made and dropped on different threads.
 */
#include "images/image.hpp"

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "system/utf8_path.hpp"

namespace keel::images {

bool PixelBudget::take(uint64_t bytes) {
  std::lock_guard lock(mutex_);
  // Written as a subtraction because held_ stays at or below limit_ and cannot wrap, while held_ +
  // bytes could for a huge request. With a limit of 100 and 60 held, 40 fits and 41 does not.
  if (bytes > limit_ - held_) return false;
  held_ += bytes;
  return true;
}

void PixelBudget::give_back(uint64_t bytes) {
  std::lock_guard lock(mutex_);
  // The amount must have been taken before: held_ is unsigned and would wrap below zero.
  held_ -= bytes;
}

uint64_t PixelBudget::held() const {
  std::lock_guard lock(mutex_);
  return held_;
}

std::optional<Error> image_size_problem(uint64_t width, uint64_t height,
                                        const ImageBounds& bounds) {
  if (width == 0 || height == 0) return Error{"an image needs a width and a height of 1 or more"};
  if (width > bounds.max_side || height > bounds.max_side) {
    return Error{"an image may be at most " + std::to_string(bounds.max_side) +
                 " pixels wide and high, not " + std::to_string(width) + " x " +
                 std::to_string(height)};
  }
  if (width * height > bounds.max_pixels) {
    return Error{"an image may have at most " + std::to_string(bounds.max_pixels) +
                 " pixels, not " + std::to_string(width) + " x " + std::to_string(height)};
  }
  return std::nullopt;
}

Result<std::shared_ptr<ImageResource>> make_image(RgbaImage image, const ImageBounds& bounds,
                                                  const std::shared_ptr<PixelBudget>& budget) {
  if (auto problem = image_size_problem(image.width, image.height, bounds)) return *problem;
  // Widened before multiplying, so the product is computed in 64 bits: 2 x 3 pixels need 24 bytes.
  uint64_t expected = uint64_t{image.width} * image.height * 4;
  if (image.rgba.size() != expected) {
    return Error{"a " + std::to_string(image.width) + " x " + std::to_string(image.height) +
                 " image has " + std::to_string(expected) + " bytes of RGBA, not " +
                 std::to_string(image.rgba.size())};
  }
  // The last of the checks, so no error return leaves bytes taken. The destructor gives back
  // rgba.size(), which the check above made equal to this amount.
  if (!budget->take(expected)) {
    return Error{
        "the images held already take all the memory allowed for images; close some "
        "first"};
  }
  return std::make_shared<ImageResource>(std::move(image), budget);
}

Result<std::vector<uint8_t>> read_image_file(const std::string& path, uint64_t max_bytes) {
  namespace fs = std::filesystem;
  const std::string quoted = "\"" + path + "\"";
  fs::path file = system::utf8_path(path);
  if (!file.is_absolute()) return Error{"the image path " + quoted + " is not absolute"};
  std::error_code error;
  auto status = fs::status(file, error);
  if (error) return Error{"cannot read " + quoted + ": " + error.message()};
  if (!fs::is_regular_file(status)) return Error{"cannot read " + quoted + ": not a file"};
  auto size = fs::file_size(file, error);
  if (error) return Error{"cannot read " + quoted + ": " + error.message()};
  if (size > max_bytes) {
    return Error{"cannot read " + quoted + ": an image file may have at most " +
                 std::to_string(max_bytes) + " bytes"};
  }
  std::ifstream in(file, std::ios::binary);
  std::vector<uint8_t> bytes(size);
  // A file that shrank since its size was read fails here, and one that grew is cut at the earlier
  // size. An empty file gives an empty vector, not an error.
  if (!in || !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size))) {
    return Error{"cannot read " + quoted};
  }
  return bytes;
}

}  // namespace keel::images
