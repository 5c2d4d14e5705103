/*
 * Decides what a page's request comes to, using the stored answers and the window's home origin. A
 * request passes through decide first; when the verdict is ask, the user's reply goes to
 * settle_prompt, which stores it so that a later decide finds it. Both decide and
 * media_streams_enabled first narrow the document to the home origin through home_document. An
 * answer has three states throughout: allowed, refused, or not yet given, which is an empty
 * optional.
 */
#include "site_permissions/policy.hpp"

#include <variant>

#include "keel/url.hpp"
#include "system/warn.hpp"

namespace keel::site_permissions {
namespace {

std::optional<bool> answered(const Answers& answers, const std::string& origin,
                             Capability capability) {
  // Looked up with find, since indexing would need a mutable map and would add empty entries.
  auto site = answers.find(origin);
  if (site == answers.end()) return std::nullopt;
  auto found = site->second.find(capability);
  if (found == site->second.end()) return std::nullopt;
  return found->second;
}

// The origin of the document at `document_url`; nothing for an address without a site origin.
std::optional<std::string> site_origin(std::string_view document_url) {
  auto url = Url::parse(document_url);
  if (!url || (url->scheme() != "https" && url->scheme() != "http")) return std::nullopt;
  return url->origin();
}

// The origin of the document when it is the home origin.
std::optional<std::string> home_document(const std::optional<std::string>& home,
                                         std::string_view document_url) {
  auto origin = site_origin(document_url);
  // A document without a site origin is an empty optional, which never equals a home that is set.
  if (!home || origin != home) return std::nullopt;
  return origin;
}

}  // namespace

std::optional<std::string> home_origin(const WindowConfig& window) {
  const auto* url = std::get_if<Url>(&window.url);
  if (!url) return std::nullopt;
  return site_origin(url->href());
}

Decision decide(const std::optional<std::string>& home, std::string_view document_url,
                const Request& request, const Answers* answers, std::string_view product) {
  auto origin = home_document(home, document_url);
  // An empty request must stop here: the loop below would leave all_allowed true and grant it. The
  // default Decision is a refusal.
  if (request.empty() || !origin || !answers) return {};
  bool all_allowed = true;
  for (auto capability : request) {
    auto answer = answered(*answers, *origin, capability);
    // An empty optional is not equal to false, so only a stored refusal ends the loop. With the
    // camera unanswered and the microphone refused, the second round still refuses the whole
    // request.
    if (answer == false) return {};
    all_allowed = all_allowed && answer == true;
  }
  if (all_allowed) return {Verdict::allow, {}, {}};
  // One unanswered capability is enough to ask, and the prompt then names the whole request,
  // including parts already allowed.
  return {Verdict::ask, *origin, prompt_for(product, *origin, request)};
}

bool media_streams_enabled(const std::optional<std::string>& home, std::string_view document_url,
                           const Answers* answers) {
  auto origin = home_document(home, document_url);
  // An unanswered capability also differs from false, so a refused camera with an unanswered
  // microphone still gives true.
  return origin && answers &&
         (answered(*answers, *origin, Capability::camera) != false ||
          answered(*answers, *origin, Capability::microphone) != false);
}

void remember(Answers& answers, const std::string& origin, const Request& request, bool allowed) {
  auto& site = answers[origin];
  for (auto capability : request)
    site.emplace(capability, allowed);
}

bool settle_prompt(SitePermissions& permissions, const std::string& origin, const Request& request,
                   std::optional<bool> answer) {
  if (!answer) return false;
  if (auto error = permissions.remember(origin, request, *answer)) {
    warn("the permission answer holds for this run only: " + error->description);
  }
  return *answer;
}

}  // namespace keel::site_permissions
