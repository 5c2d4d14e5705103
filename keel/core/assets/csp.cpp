/*
 * Adds the hashes of a page's scripts and styles to the text of a Content Security Policy. The
 * policy is parsed into directives in their written order, add_sources extends script-src and
 * style-src in that list, and the list is written out again. The result is therefore normalised
 * even without hashes: names in lower case, empty directives dropped and "; " between the rest.
 */
#include "assets/csp.hpp"

#include <algorithm>
#include <optional>
#include <vector>

namespace keel::assets {
namespace {

struct Directive {
  std::string name;  // lower case
  std::string value;
};

bool is_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && is_space(s.front()))
    s.remove_prefix(1);
  while (!s.empty() && is_space(s.back()))
    s.remove_suffix(1);
  return s;
}

std::string lower(std::string_view s) {
  std::string out(s);
  std::ranges::transform(out, out.begin(), [](char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  });
  return out;
}

// "Default-Src 'self';; img-src *" gives default-src with 'self' and img-src with *; the empty
// piece between the semicolons is skipped.
std::vector<Directive> parse(std::string_view policy) {
  std::vector<Directive> directives;
  while (!policy.empty()) {
    auto semicolon = policy.find(';');
    auto token = trim(policy.substr(0, semicolon));
    policy.remove_prefix(semicolon == std::string_view::npos ? policy.size() : semicolon + 1);
    if (token.empty()) continue;
    auto name_end = std::ranges::find_if(token, is_space) - token.begin();
    directives.push_back({lower(token.substr(0, static_cast<size_t>(name_end))),
                          std::string(trim(token.substr(static_cast<size_t>(name_end))))});
  }
  return directives;
}

// Finds the first of repeated directives, which is the one CSP enforces. The pointer holds only
// until the vector grows.
Directive* find(std::vector<Directive>& directives, std::string_view name) {
  auto it = std::ranges::find(directives, name, &Directive::name);
  return it == directives.end() ? nullptr : &*it;
}

void append(std::string& list, std::string_view separator, std::string_view item) {
  if (!list.empty()) list += separator;
  list += item;
}

// 'none' stops meaning "nothing" once other sources stand beside it, so it goes.
std::string without_none(std::string_view sources) {
  std::string out;
  while (!sources.empty()) {
    auto end = std::ranges::find_if(sources, is_space) - sources.begin();
    auto source = sources.substr(0, static_cast<size_t>(end));
    // Lower case serves the comparison only; the source is kept as written, because base64 hashes
    // are case-sensitive.
    if (!source.empty() && lower(source) != "'none'") append(out, " ", source);
    sources.remove_prefix(static_cast<size_t>(end));
    sources = trim(sources);
  }
  return out;
}

void add_sources(std::vector<Directive>& directives, std::string_view name,
                 const std::vector<std::string_view>& sources) {
  if (sources.empty()) return;
  Directive* directive = find(directives, name);
  if (!directive) {
    // A new directive replaces default-src for its kind, so it starts from default-src's
    // sources. Without default-src the kind is unrestricted, and hashes alone would restrict it.
    Directive* fallback = find(directives, "default-src");
    if (!fallback) return;
    // The fallback's value is copied into the new directive before push_back can move the
    // elements, and `directive` is taken afterwards from the grown vector.
    directives.push_back({std::string(name), fallback->value});
    directive = &directives.back();
  }
  // For "default-src 'none'" and one script hash, script-src starts as 'none', loses it and ends
  // as the hash alone, while default-src keeps its 'none'.
  std::string value = without_none(directive->value);
  for (auto source : sources)
    append(value, " ", source);
  directive->value = std::move(value);
}

}  // namespace

std::string add_csp_hashes(std::string_view policy, std::span<const CspHash> hashes) {
  std::vector<std::string_view> scripts, styles;
  for (const auto& hash : hashes)
    (hash.kind == CspHash::Kind::script ? scripts : styles).push_back(hash.source);

  auto directives = parse(policy);
  add_sources(directives, "script-src", scripts);
  add_sources(directives, "style-src", styles);

  std::string out;
  for (const auto& d : directives) {
    append(out, "; ", d.name);
    // A directive without a value, such as upgrade-insecure-requests, is written as its bare name.
    if (!d.value.empty()) (out += ' ') += d.value;
  }
  return out;
}

}  // namespace keel::assets
