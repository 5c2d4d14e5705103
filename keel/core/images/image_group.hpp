#pragma once

#include <memory>

#include "access/vocabulary.hpp"
#include "backend/shell_ops.hpp"
#include "groups/resource_table.hpp"
#include "keel/plugin.hpp"

namespace keel::images {

// The image group: images from bytes, files or RGBA pixels, held as resources.
std::unique_ptr<Plugin> make_image_group(groups::ResourceTable& resources, ShellOps& shell);
extern const access::Vocabulary kImageVocabulary;

}  // namespace keel::images
