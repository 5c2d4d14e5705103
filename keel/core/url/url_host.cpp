/*
 * Checks a host and appends its normal form to the output. Bracketed text is read as IPv6 whatever
 * the scheme; otherwise a special scheme's host becomes a domain or an IPv4 address, and any other
 * is percent-encoded as it stands. A domain is decoded, turned to ASCII and only then checked, so
 * escapes cannot carry a forbidden character past the check.
 */
#include "url/url_host.hpp"

#include <algorithm>
#include <iterator>

#include "url/idna.hpp"
#include "url/url_ip.hpp"
#include "url/url_percent.hpp"

namespace keel::url {
namespace {

bool is_forbidden_host_code_point(char c) {
  switch (c) {
    case '\0':
    case '\t':
    case '\n':
    case '\r':
    case ' ':
    case '#':
    case '/':
    case ':':
    case '<':
    case '>':
    case '?':
    case '@':
    case '[':
    case '\\':
    case ']':
    case '^':
    case '|':
      return true;
    default:
      return false;
  }
}

// A "%" still present after decoding is refused: "%2541" decodes once to "%41" and fails here.
bool is_forbidden_domain_code_point(char c) {
  auto byte = static_cast<unsigned char>(c);
  return is_forbidden_host_code_point(c) || byte < 0x20 || c == '%' || byte == 0x7f;
}

bool is_ascii(std::string_view text) {
  return std::ranges::all_of(text, [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

char to_lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
}

bool append_opaque_host(std::string& out, std::string_view text) {
  if (std::ranges::any_of(text, is_forbidden_host_code_point)) return false;
  percent_encode(out, text, kC0ControlSet);
  return true;
}

bool append_domain(std::string& out, std::string_view text) {
  std::string decoded;
  std::string_view domain = text;
  // `domain` now views `decoded`, which is declared outside this branch so that it outlives the
  // view.
  if (text.find('%') != std::string_view::npos) domain = decoded = percent_decode(text);

  size_t start = out.size();
  if (is_ascii(domain)) {
    // An ASCII domain is only lower-cased, "xn--" labels unchecked, as the conformance data
    // in our tests expects (later revisions of the URL Standard decode such labels through
    // UTS #46 and refuse invalid ones); only the rest goes through UTS #46.
    std::ranges::transform(domain, std::back_inserter(out), to_lower);
  } else {
    auto ascii = idna::domain_to_ascii(domain);
    if (!ascii || ascii->empty()) return false;
    out += *ascii;
  }
  // A view into `out`, so it must not be used once `out` is resized or appended to below.
  std::string_view host(out.data() + start, out.size() - start);
  if (std::ranges::any_of(host, is_forbidden_domain_code_point)) return false;
  if (!ends_in_number(host)) return true;

  auto address = parse_ipv4(host);
  if (!address) return false;
  out.resize(start);
  append_ipv4(out, *address);
  return true;
}

}  // namespace

bool append_host(std::string& out, std::string_view text, bool special) {
  if (!text.empty() && text.front() == '[') {
    if (text.size() < 2 || text.back() != ']') return false;
    auto address = parse_ipv6(text.substr(1, text.size() - 2));
    if (!address) return false;
    out += '[';
    append_ipv6(out, *address);
    out += ']';
    return true;
  }
  // Empty text succeeds on both paths and appends nothing, so a caller that needs a host has to
  // check for that itself.
  return special ? append_domain(out, text) : append_opaque_host(out, text);
}

}  // namespace keel::url
