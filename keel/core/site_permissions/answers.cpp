/*
 * Converts between the answers map and its JSON text. Parsing is all or nothing: each failed check
 * returns through problem, which drops whatever was gathered so far and carries only the reason.
 * Serialising takes its version number and capability names from the same sources parsing checks
 * against, so the two must change together.
 */
#include "site_permissions/answers.hpp"

#include <nlohmann/json.hpp>

#include "keel/url.hpp"

namespace keel::site_permissions {
namespace {

constexpr int kVersion = 1;

bool is_site_origin(const std::string& text) {
  auto url = Url::parse(text);
  return url && (url->scheme() == "https" || url->scheme() == "http") && url->origin() == text;
}

ParsedAnswers problem(std::string text) {
  return ParsedAnswers{{}, std::move(text)};
}

}  // namespace

ParsedAnswers parse_answers(std::string_view text) {
  // The false turns exceptions off, so malformed text comes back as a discarded value.
  auto json = nlohmann::json::parse(text, nullptr, false);
  if (json.is_discarded()) return problem("not JSON");
  // Exactly two members, both present, leaves no room for an unknown third one.
  if (!json.is_object() || json.size() != 2 || !json.contains("version") ||
      json["version"] != kVersion || !json.contains("origins") || !json["origins"].is_object()) {
    return problem("not an answers file of version 1");
  }
  Answers answers;
  for (const auto& [origin, capabilities] : json["origins"].items()) {
    if (!is_site_origin(origin)) return problem("\"" + origin + "\" is not a site's origin");
    if (!capabilities.is_object()) return problem("the answers for " + origin + " are no object");
    for (const auto& [name, answer] : capabilities.items()) {
      auto capability = capability_named(name);
      if (!capability) return problem("\"" + name + "\" is no capability");
      if (answer != "allow" && answer != "deny") {
        return problem("the answer for " + name + " of " + origin + " is neither allow nor deny");
      }
      // The site's entry is made here, with its first answer, so an origin with an empty object
      // leaves nothing in the map.
      answers[origin][*capability] = answer == "allow";
    }
  }
  return ParsedAnswers{std::move(answers), std::nullopt};
}

std::string serialise_answers(const Answers& answers) {
  nlohmann::json origins = nlohmann::json::object();
  for (const auto& [origin, capabilities] : answers) {
    nlohmann::json entry = nlohmann::json::object();
    for (const auto& [capability, allowed] : capabilities) {
      entry[std::string(capability_name(capability))] = allowed ? "allow" : "deny";
    }
    origins[origin] = std::move(entry);
  }
  return nlohmann::json{{"version", kVersion}, {"origins", std::move(origins)}}.dump(2) + "\n";
}

}  // namespace keel::site_permissions
