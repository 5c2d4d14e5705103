#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace keel::window {

// The language pages are given when the desktop's locale names none (the C and POSIX locales of
// minimal installs and containers): the engine would otherwise report the locale's own name,
// "C", which no site can parse as a language.
inline constexpr std::string_view kFallbackLanguage = "en-US";

// The BCP 47 tag of one locale name, language[_TERRITORY][.codeset][@modifier]: "de_AT.UTF-8" is
// "de-AT", "sr_RS@latin" "sr-Latn-RS", "ca_ES@valencia" "ca-ES-valencia"; a modifier that names
// no script or variant ("@euro") is left out. Nothing for a name that is no language ("C",
// "POSIX", "C.UTF-8", "english", "").
std::optional<std::string> language_tag(std::string_view locale_name);

// The user's languages in order of preference, from the desktop's locale names ("de_AT.UTF-8",
// "de_AT", "de", "C", ...: each language its locale names, LANGUAGE's list first): each once,
// and none after a narrower tag of it ("de" after "de-AT"). kFallbackLanguage alone when no
// name is a language.
std::vector<std::string> preferred_languages(std::span<const std::string_view> locale_names);

// The spell checker's names for those languages: language or language_TERRITORY, without
// script or variant ("sr-Latn-RS" is "sr_RS"), each once.
std::vector<std::string> spell_languages(std::span<const std::string> language_tags);

}  // namespace keel::window
