#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "keel/config.hpp"
#include "site_permissions/answers.hpp"
#include "site_permissions/capability.hpp"
#include "site_permissions/site_permissions.hpp"
#include "site_permissions/texts.hpp"

namespace keel::site_permissions {

enum class Verdict { allow, deny, ask };

// What becomes of a page's request; one that is asked carries whose answer it will be and what
// the prompt says, so that every backend asks the same question of the same site.
struct Decision {
  Verdict verdict = Verdict::deny;
  std::string origin;  // asked: the site the answer is kept for
  Prompt prompt;       // asked: the question, naming the product and the site
};

// The one site a window may ask the user about: the origin of the http or https address the
// window was made with. Nothing for a window of the shell's own pages.
std::optional<std::string> home_origin(const WindowConfig& window);

// What becomes of a page's request, made from the document at `document_url` in a window whose
// home origin is `home`: refused without asking for anything but notifications, camera and
// microphone, for any other origin, and when no answer can be kept (`answers` null); refused
// when the user has refused one of its capabilities, granted when the user has allowed them
// all, and otherwise asked of the user in `product`'s name.
Decision decide(const std::optional<std::string>& home, std::string_view document_url,
                const Request& request, const Answers* answers, std::string_view product);

// Whether the document at `document_url` may reach the camera and microphone at all: only the
// home origin's, while answers can be kept, and not once the user has refused both.
bool media_streams_enabled(const std::optional<std::string>& home, std::string_view document_url,
                           const Answers* answers);

// Keeps the user's answer to a request of `origin` for each of its capabilities not answered
// before; one that was answered keeps its answer.
void remember(Answers& answers, const std::string& origin, const Request& request, bool allowed);

// What the user's answer to a prompt for `request` of `origin` does. An answer grants or refuses
// the request and is kept in `permissions`; one that cannot be written holds for this run only,
// with a warning on stderr. A prompt closed unanswered refuses this once and keeps nothing, so
// that it is asked again next time. True when the request is granted.
bool settle_prompt(SitePermissions& permissions, const std::string& origin, const Request& request,
                   std::optional<bool> answer);

}  // namespace keel::site_permissions
