#pragma once

#include <string_view>

#include "access/vocabulary.hpp"
#include "keel/permissions.hpp"

namespace keel::plugins {

extern const access::Vocabulary kOpenerVocabulary;

// The rule of the opener's default set that lets it hand the usual link schemes to the
// desktop's default handlers.
inline constexpr std::string_view kOpenerUrlsRule = "allow-default-urls";
PermissionRule opener_default_urls();

}  // namespace keel::plugins
