#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace keel::window {

// The languages to check spelling in, from the desktop's locale names in order of preference
// ("de_AT.UTF-8", "de_AT", "de", "C", ...): language or language_TERRITORY, without codeset or
// modifier, each once, and a bare language only when no territory's variant of it came first.
// Empty when the desktop names no language (the "C" or "POSIX" locale): then nothing is checked.
std::vector<std::string> spell_languages(std::span<const std::string_view> locale_names);

}  // namespace keel::window
