/*
 * Parses URL text, optionally against a base, into a Url made of one href and the offsets that
 * divide it. Control only moves forward: scheme_start picks a branch, and each step returns the
 * result of the next, through the authority or file steps to path, query and fragment, so a false
 * result ends the parse. The steps share the output string and record each offset when the output
 * has reached that length, which makes their order matter. finish comes last and fills in the
 * offsets of absent parts.
 */
#include <algorithm>
#include <array>
#include <iterator>
#include <limits>

#include "keel/url.hpp"
#include "url/url_host.hpp"
#include "url/url_percent.hpp"
#include "url/url_scheme.hpp"

namespace keel {
namespace {

using url::Scheme;

constexpr size_t kEnd = std::string_view::npos;

bool is_alpha(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool is_digit(char c) {
  return c >= '0' && c <= '9';
}
bool is_scheme_char(char c) {
  return is_alpha(c) || is_digit(c) || c == '+' || c == '-' || c == '.';
}
// Without the cast, bytes from 0x80 up would be negative where char is signed, and the trimming
// would eat UTF-8 text.
bool is_c0_control_or_space(char c) {
  return static_cast<unsigned char>(c) <= 0x20;
}
bool is_tab_or_newline(char c) {
  return c == '\t' || c == '\n' || c == '\r';
}
char to_lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
}

// Only `text` is folded, so `lower` must already be lowercase.
bool equals_ignoring_case(std::string_view text, std::string_view lower) {
  if (text.size() != lower.size()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    if (to_lower(text[i]) != lower[i]) return false;
  }
  return true;
}

bool is_single_dot_segment(std::string_view segment) {
  return segment == "." || equals_ignoring_case(segment, "%2e");
}
bool is_double_dot_segment(std::string_view segment) {
  return segment == ".." || equals_ignoring_case(segment, ".%2e") ||
         equals_ignoring_case(segment, "%2e.") || equals_ignoring_case(segment, "%2e%2e");
}

// Input may spell the colon as "|"; path_segment rewrites it, so the stricter check below suits
// paths already in an href.
bool is_windows_drive_letter(std::string_view text) {
  return text.size() == 2 && is_alpha(text[0]) && (text[1] == ':' || text[1] == '|');
}
bool is_normalized_windows_drive_letter(std::string_view text) {
  return text.size() == 2 && is_alpha(text[0]) && text[1] == ':';
}

// The code points that end a component, looked up in one step per byte.
struct Stops {
  std::array<bool, 256> at{};
};
constexpr Stops stops_of(std::string_view chars) {
  Stops stops;
  for (char c : chars)
    stops.at[static_cast<unsigned char>(c)] = true;
  return stops;
}
constexpr Stops kSpecialComponentEnd = stops_of("/\\?#");  // special URLs take "\\" as "/"
constexpr Stops kComponentEnd = stops_of("/?#");
constexpr Stops kOpaquePathEnd = stops_of("?#");

// The letter must be a whole segment: "C:" and "C|/x" count, "C:x" does not.
bool starts_with_windows_drive_letter(std::string_view text) {
  if (text.size() < 2 || !is_windows_drive_letter(text.substr(0, 2))) return false;
  if (text.size() == 2) return true;
  char c = text[2];
  return c == '/' || c == '\\' || c == '?' || c == '#';
}

}  // namespace

// The URL Standard's basic URL parser without state override. Each state writes its component
// straight into the href, so a parse costs one string; a base's components are copied from its
// href, which starts with the same scheme whenever the parser takes anything from it.
class UrlParser {
 public:
  // The parser keeps a view of `input` and the bare `base` pointer, so both must outlive run().
  UrlParser(std::string_view input, const Url* base) : base_(base) {
    while (!input.empty() && is_c0_control_or_space(input.front()))
      input.remove_prefix(1);
    while (!input.empty() && is_c0_control_or_space(input.back()))
      input.remove_suffix(1);
    if (std::ranges::any_of(input, is_tab_or_newline)) {
      std::ranges::copy_if(input, std::back_inserter(cleaned_),
                           [](char c) { return !is_tab_or_newline(c); });
      // in_ will view cleaned_, a member, so that the text lives as long as the parser.
      input = cleaned_;
    }
    in_ = input;
    // Only an estimate: percent-encoding can make the href longer, and the string then grows.
    out_.reserve(in_.size() + (base_ ? base_->href_.size() : 0) + 8);
  }

  // Can be called once per parser, because the steps append to out_ and finish moves it away.
  std::optional<Url> run() {
    if (!scheme_start()) return std::nullopt;
    return finish();
  }

 private:
  // Gives NUL past the end, but the input can also hold a real NUL byte, so code that must tell
  // the two apart asks at_end.
  char at(size_t p) const { return p < in_.size() ? in_[p] : '\0'; }
  bool at_end(size_t p) const { return p >= in_.size(); }
  bool is_slash(size_t p) const {
    return !at_end(p) && (in_[p] == '/' || (special_ && in_[p] == '\\'));
  }
  // The first position at or after `p` that holds one of `stops`, or the input's end.
  size_t find(size_t p, const Stops& stops) const {
    while (p < in_.size() && !stops.at[static_cast<unsigned char>(in_[p])])
      ++p;
    return std::min(p, in_.size());
  }
  const Stops& component_end() const { return special_ ? kSpecialComponentEnd : kComponentEnd; }
  size_t clamp(size_t p) const { return std::min(p, in_.size()); }

  void set_scheme(Scheme scheme) {
    scheme_ = scheme;
    special_ = url::is_special(scheme);
  }

  bool scheme_start() {
    size_t p = 0;
    if (is_alpha(at(0))) {
      while (is_scheme_char(at(p)))
        ++p;
    }
    // Nothing has been written yet, so text such as "a/b:c", where "/" stops the scan before a
    // colon, can still be read from its start as a relative reference.
    if (p == 0 || at(p) != ':') return no_scheme();
    for (size_t i = 0; i < p; ++i)
      out_ += to_lower(in_[i]);
    out_ += ':';
    protocol_end_ = out_.size();
    // Classified from the lowercased copy, since classify_scheme compares exact text: "HTTP"
    // counts as http.
    set_scheme(url::classify_scheme(std::string_view(out_).substr(0, p)));
    ++p;

    if (scheme_ == Scheme::file) return file(p);
    if (special_) {
      // With a base of the same special scheme, "http:x" is relative to it; otherwise x becomes
      // the host.
      if (base_ && base_->scheme() == std::string_view(out_).substr(0, p - 1)) {
        return special_relative_or_authority(p);
      }
      return authority(skip_slashes(p));
    }
    if (at(p) == '/') return path_or_authority(p + 1);
    return opaque_path(p);
  }

  bool no_scheme() {
    if (!base_) return false;
    if (base_->has_opaque_path_) {
      // A base with an opaque path has no segments to resolve against, so only a fragment can be
      // applied to it.
      if (at(0) != '#') return false;
      // The copy holds everything before the base's fragment, so the base's offsets fit it
      // unchanged.
      out_.assign(base_->href_, 0, base_->hash_start_);
      protocol_end_ = base_->protocol_end_;
      no_host();
      pathname_start_ = base_->pathname_start_;
      if (base_->search_start_ < base_->hash_start_) {
        search_start_ = base_->search_start_;
        // Marks the copied query as present, or finish would overwrite search_start_.
        has_query_ = true;
      }
      has_opaque_path_ = true;
      return fragment(1);
    }
    out_.assign(base_->href_, 0, base_->protocol_end_);
    protocol_end_ = out_.size();
    set_scheme(url::classify_scheme(base_->scheme()));
    return scheme_ == Scheme::file ? file(0) : relative(0);
  }

  size_t skip_slashes(size_t p) const {
    while (at(p) == '/' || at(p) == '\\')
      ++p;
    return p;
  }

  bool special_relative_or_authority(size_t p) {
    // Only two forward slashes count here; a backslash form goes to relative, which sends it on
    // through relative_slash.
    if (at(p) == '/' && at(p + 1) == '/') return authority(skip_slashes(p));
    return relative(p);
  }

  bool path_or_authority(size_t p) {
    if (at(p) == '/') return authority(p + 1);
    no_host();
    pathname_start_ = out_.size();
    return path(p);
  }

  // With the base's authority and path copied: an input that ends here, or goes on with a
  // query or fragment, keeps the base's path; nothing when a path of its own follows.
  std::optional<bool> finish_on_base(size_t p) {
    if (at_end(p)) {
      copy_base_query();
      return true;
    }
    if (at(p) == '?') return query(p + 1);
    if (at(p) == '#') {
      copy_base_query();
      return fragment(p + 1);
    }
    return std::nullopt;
  }

  bool relative(size_t p) {
    if (is_slash(p)) return relative_slash(p + 1);
    copy_base_authority();
    copy_base_path();
    if (auto done = finish_on_base(p)) return *done;
    // The base's last segment gives way to the input: "c" against "/a/b" leaves "/a", and path
    // then adds "/c".
    shorten_path();
    return path(p);
  }

  bool relative_slash(size_t p) {
    // A special URL may have extra slashes in either direction before its host, while other
    // schemes take exactly two and treat a third as the start of the path.
    if (special_ && (at(p) == '/' || at(p) == '\\')) return authority(skip_slashes(p));
    if (at(p) == '/') return authority(p + 1);
    copy_base_authority();
    pathname_start_ = out_.size();
    return path(p);
  }

  // Credentials end at the authority's last "@"; the host and port follow it.
  bool authority(size_t p) {
    size_t end = find(p, component_end());
    std::string_view authority = in_.substr(p, end - p);
    size_t at_sign = authority.rfind('@');

    out_ += "//";
    has_host_ = true;
    size_t credentials_start = out_.size();
    size_t host_start = p;
    if (at_sign != kEnd) {
      std::string_view credentials = authority.substr(0, at_sign);
      size_t colon = credentials.find(':');
      // An earlier "@" belongs to the credentials and is encoded as "%40", so the href keeps a
      // single "@" as delimiter. With no colon, kEnd makes the substring the whole text.
      url::percent_encode(out_, credentials.substr(0, colon), url::kUserinfoSet);
      username_end_ = out_.size();
      // An empty password loses its colon: "user:@h" is written as "user@h".
      if (colon != kEnd && colon + 1 < credentials.size()) {
        out_ += ':';
        url::percent_encode(out_, credentials.substr(colon + 1), url::kUserinfoSet);
      }
      // Credentials that come out empty, as in "@h" or ":@h", leave no "@" behind.
      if (out_.size() > credentials_start) out_ += '@';
      host_start = p + at_sign + 1;
      // Credentials must be followed by a host or port, whatever the scheme.
      if (host_start == end) return false;
    } else {
      username_end_ = out_.size();
    }
    host_start_ = out_.size();
    return host(host_start, end);
  }

  bool host(size_t p, size_t end) {
    size_t colon = kEnd;
    bool inside_brackets = false;
    // Colons inside brackets belong to an IPv6 address, so "[::1]:80" splits at the last one.
    for (size_t i = p; i < end && colon == kEnd; ++i) {
      if (in_[i] == '[') inside_brackets = true;
      if (in_[i] == ']') inside_brackets = false;
      if (in_[i] == ':' && !inside_brackets) colon = i;
    }
    size_t host_end = colon == kEnd ? end : colon;
    if (host_end == p && (special_ || colon != kEnd)) return false;
    if (host_end > p && !url::append_host(out_, in_.substr(p, host_end - p), special_)) {
      return false;
    }
    // Both offsets are set before the port is read; they stay equal when port writes nothing.
    host_end_ = port_end_ = out_.size();
    if (colon != kEnd && !port(colon + 1, end)) return false;
    return path_start(end);
  }

  bool port(size_t p, size_t end) {
    if (p == end) return true;
    uint32_t value = 0;
    for (size_t i = p; i < end; ++i) {
      if (!is_digit(in_[i])) return false;
      value = value * 10 + (in_[i] - '0');
      // Checked after each digit, so the value cannot overflow however many digits or leading
      // zeros there are.
      if (value > 65535) return false;
    }
    if (static_cast<int>(value) != url::default_port(scheme_)) {
      out_ += ':';
      out_ += std::to_string(value);
      port_end_ = out_.size();
    }
    return true;
  }

  bool file(size_t p) {
    if (at(p) == '/' || at(p) == '\\') return file_slash(p + 1);
    if (base_ && base_->scheme() == "file") {
      copy_base_authority();
      copy_base_path();
      if (auto done = finish_on_base(p)) return *done;
      // A drive letter in the input replaces the base's whole path, not just its last segment.
      if (starts_with_windows_drive_letter(in_.substr(p))) {
        out_.resize(pathname_start_);
      } else {
        shorten_path();
      }
      return path(p);
    }
    empty_host();
    pathname_start_ = out_.size();
    return path(p);
  }

  bool file_slash(size_t p) {
    if (at(p) == '/' || at(p) == '\\') return file_host(p + 1);
    if (base_ && base_->scheme() == "file") {
      copy_base_authority();
      pathname_start_ = out_.size();
      std::string_view base_path = base_->pathname();
      std::string_view first =
          base_path.empty() ? base_path : base_path.substr(1, base_path.find('/', 1) - 1);
      if (!starts_with_windows_drive_letter(in_.substr(p)) &&
          is_normalized_windows_drive_letter(first)) {
        out_ += '/';
        out_ += first;
      }
    } else {
      empty_host();
      pathname_start_ = out_.size();
    }
    return path(p);
  }

  bool file_host(size_t p) {
    size_t end = find(p, kSpecialComponentEnd);
    std::string_view text = in_.substr(p, end - p);
    empty_host();
    if (is_windows_drive_letter(text)) {
      // Not a host after all but the path's first segment, as in "file://C:/".
      pathname_start_ = out_.size();
      out_ += '/';
      out_ += text;
      // Nothing of the segment is left to read at `end`, but path_segment still turns "|" into ":"
      // and handles what follows.
      return path_segment(end, pathname_start_);
    }
    if (!text.empty()) {
      if (!url::append_host(out_, text, true)) return false;
      // "localhost" means the empty host in a file URL. Comparing what was written, not the input,
      // also catches spellings that append_host turned into it.
      if (std::string_view(out_).substr(host_start_) == "localhost") out_.resize(host_start_);
      host_end_ = port_end_ = out_.size();
    }
    return path_start(end);
  }

  bool path_start(size_t p) {
    pathname_start_ = out_.size();
    if (special_) return path(is_slash(p) ? p + 1 : p);
    if (at_end(p)) return true;
    if (at(p) == '?') return query(p + 1);
    if (at(p) == '#') return fragment(p + 1);
    return path(at(p) == '/' ? p + 1 : p);
  }

  // Starts a new path segment at `p`.
  bool path(size_t p) {
    size_t segment = out_.size();
    out_ += '/';
    return path_segment(p, segment);
  }

  // Continues the segment that begins with the "/" at `segment` in the href, and the rest of
  // the path after it.
  bool path_segment(size_t p, size_t segment) {
    while (true) {
      size_t end = find(p, component_end());
      url::percent_encode(out_, in_.substr(p, end - p), url::kPathSet);
      bool slash = is_slash(end);
      // Read back from the href on each pass, because appending may move the string's storage.
      std::string_view text = std::string_view(out_).substr(segment + 1);
      // The path set leaves "%" alone, so "%2e" is still recognizable here after encoding.
      if (is_double_dot_segment(text)) {
        out_.resize(segment);
        shorten_path();
        // A dot segment at the end leaves a trailing slash: "/a/b/.." becomes "/a/". When a slash
        // follows, the code below writes it instead.
        if (!slash) out_ += '/';
      } else if (is_single_dot_segment(text)) {
        out_.resize(segment);
        if (!slash) out_ += '/';
      } else if (scheme_ == Scheme::file && segment == pathname_start_ &&
                 is_windows_drive_letter(text)) {
        // Skips "/" and the letter to reach the separator. The path set does not encode "|", so it
        // is still a single byte.
        out_[segment + 2] = ':';
      }
      if (slash) {
        segment = out_.size();
        out_ += '/';
        p = end + 1;
        continue;
      }
      if (at(end) == '?') return query(end + 1);
      if (at(end) == '#') return fragment(end + 1);
      return true;
    }
  }

  void shorten_path() {
    std::string_view path = std::string_view(out_).substr(pathname_start_);
    // Stops ".." at the root, where the search for "/" below would otherwise cut into the
    // authority or scheme.
    if (path.empty()) return;
    // The drive is never removed: ".." after "/C:" leaves "/C:".
    if (scheme_ == Scheme::file && path.size() == 3 &&
        is_normalized_windows_drive_letter(path.substr(1))) {
      return;
    }
    out_.resize(out_.rfind('/'));
  }

  bool opaque_path(size_t p) {
    no_host();
    has_opaque_path_ = true;
    pathname_start_ = out_.size();
    size_t end = find(p, kOpaquePathEnd);
    url::percent_encode(out_, in_.substr(p, end - p), url::kC0ControlSet);
    // A space before the query or fragment is encoded so that it survives a round trip.
    if (end < in_.size() && end > p && in_[end - 1] == ' ') {
      // The control set leaves spaces raw, so the last byte written is that space.
      out_.pop_back();
      out_ += "%20";
    }
    if (at(end) == '?') return query(end + 1);
    if (at(end) == '#') return fragment(end + 1);
    return true;
  }

  bool query(size_t p) {
    search_start_ = out_.size();
    has_query_ = true;
    out_ += '?';
    // clamp turns "not found" into the input's length. A further "?" is part of the query.
    size_t end = clamp(in_.find('#', clamp(p)));
    url::percent_encode(out_, in_.substr(p, end - p),
                        special_ ? url::kSpecialQuerySet : url::kQuerySet);
    return end < in_.size() ? fragment(end + 1) : true;
  }

  bool fragment(size_t p) {
    hash_start_ = out_.size();
    has_fragment_ = true;
    out_ += '#';
    url::percent_encode(out_, in_.substr(clamp(p)), url::kFragmentSet);
    return true;
  }

  // Without a host these four offsets collapse onto the end of the scheme.
  void no_host() { username_end_ = host_start_ = host_end_ = port_end_ = protocol_end_; }

  void empty_host() {
    out_ += "//";
    has_host_ = true;
    username_end_ = host_start_ = host_end_ = port_end_ = out_.size();
  }

  // The base's credentials, host and port; out_ holds the base's scheme.
  void copy_base_authority() {
    if (!base_->has_host_) {
      no_host();
      return;
    }
    out_.append(base_->href_, protocol_end_, base_->port_end_ - protocol_end_);
    has_host_ = true;
    // out_ now matches the base's href up to port_end_, so the base's offsets carry over as they
    // are.
    username_end_ = base_->username_end_;
    host_start_ = base_->host_start_;
    host_end_ = base_->host_end_;
    port_end_ = base_->port_end_;
  }

  void copy_base_path() {
    pathname_start_ = out_.size();
    out_ += base_->pathname();
  }

  void copy_base_query() {
    // Equal offsets mean no query at all; a bare "?" still takes one byte and is copied.
    if (base_->search_start_ == base_->hash_start_) return;
    search_start_ = out_.size();
    has_query_ = true;
    out_.append(base_->href_, base_->search_start_, base_->hash_start_ - base_->search_start_);
  }

  std::optional<Url> finish() {
    // hash_start_ must be settled first, since an absent query takes its value.
    if (!has_fragment_) hash_start_ = out_.size();
    if (!has_query_) search_start_ = hash_start_;
    if (!has_host_ && !has_opaque_path_ && search_start_ - pathname_start_ >= 2 &&
        out_.compare(pathname_start_, 2, "//") == 0) {
      out_.insert(pathname_start_, "/.");
      pathname_start_ += 2;
      search_start_ += 2;
      hash_start_ += 2;
    }
    // Url stores 32-bit offsets; this check keeps the casts below from truncating.
    if (out_.size() > std::numeric_limits<uint32_t>::max()) return std::nullopt;
    Url url;
    url.href_ = std::move(out_);
    url.protocol_end_ = static_cast<uint32_t>(protocol_end_);
    url.username_end_ = static_cast<uint32_t>(username_end_);
    url.host_start_ = static_cast<uint32_t>(host_start_);
    url.host_end_ = static_cast<uint32_t>(host_end_);
    url.port_end_ = static_cast<uint32_t>(port_end_);
    url.pathname_start_ = static_cast<uint32_t>(pathname_start_);
    url.search_start_ = static_cast<uint32_t>(search_start_);
    url.hash_start_ = static_cast<uint32_t>(hash_start_);
    url.has_host_ = has_host_;
    url.has_opaque_path_ = has_opaque_path_;
    return url;
  }

  // Views the caller's text or cleaned_, already trimmed.
  std::string_view in_;
  std::string cleaned_;  // the input without tabs and newlines, when it had any
  // Not owned, and null without a base; steps that copy from it run only after a check.
  const Url* base_;
  std::string out_;
  Scheme scheme_ = Scheme::other;
  bool special_ = false;
  // Positions in out_. In the finished URL they never decrease in the order declared here, and an
  // empty or absent part has equal ends.
  size_t protocol_end_ = 0, username_end_ = 0, host_start_ = 0, host_end_ = 0, port_end_ = 0;
  size_t pathname_start_ = 0, search_start_ = 0, hash_start_ = 0;
  // The query and fragment flags tell finish which offsets were never set, as 0 alone cannot.
  bool has_host_ = false, has_opaque_path_ = false, has_query_ = false, has_fragment_ = false;
};

std::optional<Url> Url::parse(std::string_view input, const Url* base) {
  return UrlParser(input, base).run();
}

}  // namespace keel
