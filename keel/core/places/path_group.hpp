#pragma once

#include <memory>
#include <string>

#include "access/vocabulary.hpp"
#include "keel/plugin.hpp"
#include "places/environment.hpp"
#include "places/paths.hpp"

namespace keel::places {

// The path group: the program's folders and lexical path operations, by the conventions and in
// the path syntax of the platform whose paths `style` writes.
std::unique_ptr<Plugin> make_path_group(const Environment& environment, std::string identifier,
                                        paths::PathStyle style = paths::kNativePathStyle);
extern const access::Vocabulary kPathVocabulary;

}  // namespace keel::places
