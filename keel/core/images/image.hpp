#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "backend/shell_ops.hpp"
#include "groups/resource_table.hpp"
#include "keel/error.hpp"

namespace keel::images {

// What pages may hold in images. A side of 8192 pixels and 64 MiB of pixels (4096 x 4096) hold
// any icon or screenshot; all pages together hold at most 256 MiB, so that a page that makes
// images in a loop runs out of budget long before the process runs out of memory.
inline constexpr ImageBounds kImageBounds{8192, 16ull * 1024 * 1024};
inline constexpr uint64_t kImageBytesHeld = 256ull * 1024 * 1024;
// Image files larger than this are not read.
inline constexpr uint64_t kImageFileBytes = 64ull * 1024 * 1024;

// The pixel bytes that all pages' images hold together. Safe to use from any thread.
class PixelBudget {
 public:
  explicit PixelBudget(uint64_t limit) : limit_(limit) {}
  // Takes `bytes` from the budget; false, taking nothing, when they do not fit.
  bool take(uint64_t bytes);
  void give_back(uint64_t bytes);
  uint64_t held() const;

 private:
  mutable std::mutex mutex_;
  const uint64_t limit_;
  uint64_t held_ = 0;
};

// An image a page holds: its pixels, counted in the budget for as long as it lives.
class ImageResource final : public groups::Resource {
 public:
  ImageResource(RgbaImage image, std::shared_ptr<PixelBudget> budget)
      : image_(std::move(image)), budget_(std::move(budget)) {}
  ~ImageResource() override { budget_->give_back(image_.rgba.size()); }
  ImageResource(const ImageResource&) = delete;
  ImageResource& operator=(const ImageResource&) = delete;

  const RgbaImage& image() const { return image_; }

 private:
  RgbaImage image_;
  std::shared_ptr<PixelBudget> budget_;
};

// Why `width` x `height` is not an image a page may make, or nothing when it is one.
std::optional<Error> image_size_problem(uint64_t width, uint64_t height, const ImageBounds& bounds);

// The image as a resource counted in `budget`: an error when its size is out of bounds, its
// pixel bytes are not 4 x width x height, or the budget has no room for them.
Result<std::shared_ptr<ImageResource>> make_image(RgbaImage image, const ImageBounds& bounds,
                                                  const std::shared_ptr<PixelBudget>& budget);

// The bytes of the file at the absolute `path`: an error when the path is not absolute, names
// no regular file, cannot be read or is larger than `max_bytes`.
Result<std::vector<uint8_t>> read_image_file(const std::string& path, uint64_t max_bytes);

}  // namespace keel::images
