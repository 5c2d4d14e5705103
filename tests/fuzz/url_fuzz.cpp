#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "keel/url.hpp"
#include "url/idna.hpp"

namespace {

// A parsed URL's href must parse back to the same URL, component by component.
void check_round_trip(const keel::Url& url) {
  auto again = keel::Url::parse(url.href());
  if (!again || again->href() != url.href() || again->origin() != url.origin() ||
      again->protocol() != url.protocol() || again->username() != url.username() ||
      again->password() != url.password() || again->host() != url.host() ||
      again->hostname() != url.hostname() || again->port() != url.port() ||
      again->pathname() != url.pathname() || again->search() != url.search() ||
      again->hash() != url.hash() || again->has_opaque_path() != url.has_opaque_path()) {
    std::abort();
  }
}

bool is_forbidden_in_domain(char c) {
  auto byte = static_cast<unsigned char>(c);
  return byte <= 0x20 || byte >= 0x7f ||
         std::string_view("#%/:<>?@[\\]^|").find(c) != std::string_view::npos;
}

bool has_ace_label(std::string_view domain) {
  for (size_t start = 0; start <= domain.size();) {
    size_t dot = domain.find('.', start);
    std::string_view label = domain.substr(start, dot - start);
    if (label.size() >= 4 && (label[0] | 0x20) == 'x' && (label[1] | 0x20) == 'n' &&
        label.substr(2, 2) == "--") {
      return true;
    }
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  return false;
}

// The parser lower-cases an ASCII domain instead of asking ICU. "xn--" labels pass unchecked
// (see append_domain); without them UTS #46 must give exactly the lower-cased domain, or the
// shortcut would change hosts.
void check_ascii_domain_shortcut(std::string_view domain) {
  if (domain.empty() || domain.size() > 255) return;
  std::string lower;
  for (char c : domain) {
    if (is_forbidden_in_domain(c)) return;
    lower += c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
  }
  if (has_ace_label(domain)) return;
  auto ascii = keel::url::idna::domain_to_ascii(domain);
  if (!ascii || *ascii != lower) std::abort();
}

// The host and hostname setters change the host and port and nothing else.
void check_host_setters(const keel::Url& url, std::string_view value) {
  for (bool with_port : {true, false}) {
    keel::Url changed = url;
    if (with_port) {
      changed.set_host(value);
    } else {
      changed.set_hostname(value);
    }
    check_round_trip(changed);
    if (changed.protocol() != url.protocol() || changed.username() != url.username() ||
        changed.password() != url.password() || changed.pathname() != url.pathname() ||
        changed.search() != url.search() || changed.hash() != url.hash() ||
        (!with_port && changed.port() != url.port())) {
      std::abort();
    }
  }
}

}  // namespace

// The input alone, then (split at the first newline) a base and an input against it, which
// is also set as the base's host and hostname.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  if (auto url = keel::Url::parse(text)) check_round_trip(*url);
  size_t newline = text.find('\n');
  check_ascii_domain_shortcut(text.substr(0, newline));
  if (newline == std::string_view::npos) return 0;
  auto base = keel::Url::parse(text.substr(0, newline));
  if (!base) return 0;
  check_round_trip(*base);
  check_host_setters(*base, text.substr(newline + 1));
  if (auto url = keel::Url::parse(text.substr(newline + 1), &*base)) check_round_trip(*url);
  return 0;
}
