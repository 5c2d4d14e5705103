#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "keel/config.hpp"
#include "site_permissions/answers.hpp"
#include "site_permissions/capability.hpp"
#include "site_permissions/site_permissions.hpp"

namespace keel::site_permissions {

enum class Decision { allow, deny, ask };

// The one site a window may ask the user about: the origin of the http or https address the
// window was made with. Nothing for a window of the shell's own pages.
std::optional<std::string> home_origin(const WindowConfig& window);

// What becomes of a page's request, made from the document at `document_url` in a window whose
// home origin is `home`: refused without asking for anything but notifications, camera and
// microphone, and for any other origin; refused when the user has refused one of its
// capabilities, granted when the user has allowed them all, and otherwise asked.
Decision decide(const std::optional<std::string>& home, std::string_view document_url,
                const Request& request, const Answers& answers);

// Whether the document at `document_url` may reach the camera and microphone at all: only the
// home origin's, and not once the user has refused both.
bool media_streams_enabled(const std::optional<std::string>& home, std::string_view document_url,
                           const Answers& answers);

// Keeps the user's answer to a request of `origin` for each of its capabilities not answered
// before; one that was answered keeps its answer.
void remember(Answers& answers, const std::string& origin, const Request& request, bool allowed);

// What the user's answer to a prompt for `request` of `origin` does. An answer grants or refuses
// the request and is kept in `permissions`; one that cannot be written holds for this run only,
// with a warning on stderr. A prompt closed unanswered refuses this once and keeps nothing, so
// that it is asked again next time. True when the request is granted.
bool settle_prompt(SitePermissions& permissions, const std::string& origin, const Request& request,
                   std::optional<bool> answer);

// The origin of the document at `document_url`; nothing for an address without a site origin.
std::optional<std::string> site_origin(std::string_view document_url);

}  // namespace keel::site_permissions
