#pragma once

#include <memory>
#include <string>

#include "access/vocabulary.hpp"
#include "keel/plugin.hpp"
#include "places/environment.hpp"

namespace keel::places {

// The path group: the program's folders and lexical path operations.
std::unique_ptr<Plugin> make_path_group(const Environment& environment, std::string identifier);
extern const access::Vocabulary kPathVocabulary;

}  // namespace keel::places
