/*
 * Builds the command group through which pages make images and read them back. The three makers,
 * from pixels, encoded bytes or a file, all end in add, which runs make_image and puts the result
 * in the resource table for the calling page. The two readers find an image again by its resource
 * id.
 */
#include "images/image_group.hpp"

#include <array>

#include "groups/groups.hpp"
#include "groups/held_resource.hpp"
#include "images/image.hpp"

namespace keel::images {

using groups::Call;
using groups::CommandError;
using groups::CommandGroup;
using groups::held_resource;
using groups::ResourceTable;
using groups::value_or_throw;

// The commands pages may ask of this group, and its default set.
constexpr std::array<std::string_view, 5> kImageCommands = {"from_bytes", "from_path", "new",
                                                            "rgba", "size"};
constexpr std::array<std::string_view, 5> kImageDefaults = {"new", "from_bytes", "from_path",
                                                            "rgba", "size"};
// The header declares this name extern, which gives it external linkage; a constexpr without that
// declaration would be local to this file.
constexpr access::Vocabulary kImageVocabulary{"core:image", kImageCommands, kImageDefaults};
namespace {

using nlohmann::json;

uint32_t side(const Call& call, std::string_view name) {
  auto value = call.id(name);
  // Refused rather than narrowed: 4294967297 cast to 32 bits would pass as a width of 1.
  if (value > UINT32_MAX) throw CommandError("argument \"" + std::string(name) + "\" is too large");
  return static_cast<uint32_t>(value);
}

}  // namespace

std::unique_ptr<Plugin> make_image_group(ResourceTable& resources, ShellOps& shell) {
  // One budget for all pages. The makers share it, and each image keeps it alive for its own
  // destructor, even past the end of the group.
  auto budget = std::make_shared<PixelBudget>(kImageBytesHeld);
  // Each maker answers the new image's resource id.
  auto add = [&resources, budget](const Call& call, RgbaImage image) -> json {
    // An image that make_image refuses throws before resources.add runs, so it gets no id.
    return resources.add(call.caller(),
                         value_or_throw(make_image(std::move(image), kImageBounds, budget)));
  };
  auto decode = [&shell, add](const Call& call, const std::vector<uint8_t>& encoded) {
    return add(call, value_or_throw(shell.decode_image(encoded, kImageBounds)));
  };
  CommandGroup::Commands commands{
      {"new",
       [add](const Call& call) {
         // Checked before the pixels are read, so a huge size fails at once.
         uint32_t width = side(call, "width"), height = side(call, "height");
         if (auto problem = image_size_problem(width, height, kImageBounds)) {
           throw CommandError(problem->description);
         }
         return add(call, RgbaImage{call.bytes("rgba"), width, height});
       }},
      {"from_bytes",
       [decode](const Call& call) {
         auto bytes = call.bytes("bytes");
         // The limit from_path puts on files, applied here before any decoding.
         if (bytes.size() > kImageFileBytes) {
           throw CommandError("an image file may have at most " + std::to_string(kImageFileBytes) +
                              " bytes");
         }
         return decode(call, bytes);
       }},
      {"from_path",
       [decode](const Call& call) {
         return decode(call, value_or_throw(read_image_file(call.string("path"), kImageFileBytes)));
       }},
      {"rgba",
       [&resources](const Call& call) -> json {
         // Copies the pixels into a JSON array with one number per byte, so a 1 x 1 image answers
         // four numbers.
         return held_resource<ImageResource>(resources, call, "rid", "image")->image().rgba;
       }},
      {"size",
       [&resources](const Call& call) -> json {
         const auto& image = held_resource<ImageResource>(resources, call, "rid", "image")->image();
         return {{"width", image.width}, {"height", image.height}};
       }},
  };
  return std::make_unique<CommandGroup>(kImageVocabulary, std::move(commands));
}

}  // namespace keel::images
