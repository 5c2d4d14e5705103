#include <algorithm>
#include <optional>
#include <string>

#include "keel/url.hpp"
#include "url/url_host.hpp"
#include "url/url_scheme.hpp"

namespace keel {
namespace {

// The port's digits at the start of `text`: a setter takes them up to the first other code
// point. Nothing without digits or above 65535.
std::optional<int> leading_port(std::string_view text) {
  size_t digits = 0;
  int value = 0;
  while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') {
    value = value * 10 + (text[digits++] - '0');
    if (value > 65535) return std::nullopt;
  }
  if (digits == 0) return std::nullopt;
  return value;
}

// Where the host ends: at a ":" outside brackets or at the first code point that ends the
// authority.
size_t end_of_host(std::string_view text, bool special) {
  bool inside_brackets = false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == ':' && !inside_brackets) return i;
    if (c == '/' || c == '?' || c == '#' || (special && c == '\\')) return i;
    if (c == '[') inside_brackets = true;
    if (c == ']') inside_brackets = false;
  }
  return text.size();
}

}  // namespace

void Url::set_host(std::string_view value) {
  replace_host(value, true);
}

void Url::set_hostname(std::string_view value) {
  replace_host(value, false);
}

void Url::replace_host(std::string_view value, bool with_port) {
  if (has_opaque_path_) return;
  std::string text(value);
  std::erase_if(text, [](char c) { return c == '\t' || c == '\n' || c == '\r'; });
  url::Scheme scheme = url::classify_scheme(this->scheme());
  bool special = url::is_special(scheme);

  std::string host;
  std::string port(href_, host_end_, port_end_ - host_end_);  // ":" and digits, or nothing
  if (scheme == url::Scheme::file) {
    // A file URL has no port: its host runs to the path, query or fragment.
    text.resize(std::min(text.find_first_of("/\\?#"), text.size()));
    if (!text.empty() && !url::append_host(host, text, true)) return;
    if (host == "localhost") host.clear();
  } else {
    size_t end = end_of_host(text, special);
    std::string_view name = std::string_view(text).substr(0, end);
    bool has_port = end < text.size() && text[end] == ':';
    if (name.empty() && (special || has_port)) return;
    if (has_port && !with_port) return;
    // Credentials and a port need a host to belong to.
    bool has_credentials = host_start_ > protocol_end_ + 2;
    if (name.empty() && (has_credentials || port_end_ > host_end_)) return;
    if (!url::append_host(host, name, special)) return;
    if (auto number =
            has_port ? leading_port(std::string_view(text).substr(end + 1)) : std::nullopt) {
      port.clear();
      // Appended, not concatenated: GCC 12 warns of a false overlap in Release otherwise.
      if (*number != url::default_port(scheme)) port.append(1, ':').append(std::to_string(*number));
    }
  }

  // The new components joined to the old ones make a valid href, which parses to the URL
  // with every offset in place.
  std::string href =
      has_host_ ? href_.substr(0, host_start_) : href_.substr(0, protocol_end_) + "//";
  href += host;
  href += port;
  href.append(href_, pathname_start_);
  if (auto updated = Url::parse(href)) *this = std::move(*updated);
}

}  // namespace keel
