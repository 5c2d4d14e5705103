/*
 * Parses semantic versions, writes them back as text and orders them by precedence. Parsing takes
 * the build part off at the first plus, then the pre-release part at the first dash, and reads the
 * three numbers last. The comparison relies on the parser having refused leading zeros in
 * pre-release numbers. Build identifiers take no part in the order, so versions that differ only
 * there rank as equivalent.
 */
#include "keel/semver.hpp"

#include <algorithm>
#include <charconv>
#include <tuple>

namespace keel {
namespace {

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}
bool is_identifier_char(char c) {
  return is_digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
}
bool is_numeric(std::string_view s) {
  return !s.empty() && std::ranges::all_of(s, is_digit);
}

// A numeric part: digits without a leading zero that fit in 64 bits.
std::optional<uint64_t> parse_number(std::string_view s) {
  if (!is_numeric(s) || (s.size() > 1 && s[0] == '0')) return std::nullopt;
  uint64_t value = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  // A number above 18446744073709551615 is reported as out of range and refused, not wrapped.
  if (ec != std::errc{} || end != s.data() + s.size()) return std::nullopt;
  return value;
}

// Dot-separated non-empty identifiers; pre-release numbers may not have leading zeros.
std::optional<std::vector<std::string>> parse_identifiers(std::string_view s, bool pre_release) {
  std::vector<std::string> out;
  for (;;) {
    auto dot = s.find('.');
    // Without a dot this takes all the rest. A trailing dot leaves an empty rest, which the next
    // round refuses.
    auto id = s.substr(0, dot);
    if (id.empty() || !std::ranges::all_of(id, is_identifier_char)) return std::nullopt;
    if (pre_release && is_numeric(id) && id.size() > 1 && id[0] == '0') return std::nullopt;
    out.emplace_back(id);
    if (dot == std::string_view::npos) return out;
    s.remove_prefix(dot + 1);
  }
}

std::string join(const std::vector<std::string>& ids) {
  std::string out;
  for (const auto& id : ids)
    out += (out.empty() ? "" : ".") + id;
  return out;
}

}  // namespace

std::optional<SemVer> SemVer::parse(std::string_view text) {
  SemVer v;
  // The plus is looked for first because build identifiers may hold dashes: "1.0.0+a-b" has no
  // pre-release part.
  auto plus = text.find('+');
  if (plus != std::string_view::npos) {
    auto build = parse_identifiers(text.substr(plus + 1), false);
    if (!build) return std::nullopt;
    v.build = std::move(*build);
    text = text.substr(0, plus);
  }
  auto dash = text.find('-');
  if (dash != std::string_view::npos) {
    auto pre = parse_identifiers(text.substr(dash + 1), true);
    if (!pre) return std::nullopt;
    v.pre_release = std::move(*pre);
    text = text.substr(0, dash);
  }
  uint64_t* parts[] = {&v.major, &v.minor, &v.patch};
  for (size_t i = 0; i < 3; ++i) {
    auto dot = i < 2 ? text.find('.') : text.size();
    if (dot == std::string_view::npos) return std::nullopt;
    auto number = parse_number(text.substr(0, dot));
    if (!number) return std::nullopt;
    *parts[i] = *number;
    text.remove_prefix(i < 2 ? dot + 1 : dot);
  }
  return v;
}

std::string SemVer::to_string() const {
  std::string out =
      std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
  if (!pre_release.empty()) out.append(1, '-').append(join(pre_release));
  if (!build.empty()) out.append(1, '+').append(join(build));
  return out;
}

std::weak_ordering operator<=>(const SemVer& a, const SemVer& b) {
  if (auto c = std::tie(a.major, a.minor, a.patch) <=> std::tie(b.major, b.minor, b.patch);
      c != 0) {
    return c;
  }
  // A version without pre-release identifiers ranks above any with them.
  if (a.pre_release.empty() != b.pre_release.empty()) {
    return a.pre_release.empty() ? std::weak_ordering::greater : std::weak_ordering::less;
  }
  for (size_t i = 0; i < std::min(a.pre_release.size(), b.pre_release.size()); ++i) {
    const auto& x = a.pre_release[i];
    const auto& y = b.pre_release[i];
    bool xn = is_numeric(x), yn = is_numeric(y);
    // Comparing the digits as text also orders numbers too long for 64 bits: "9" comes before "10"
    // because 1 digit is fewer than 2.
    if (xn && yn) {
      // No leading zeros, so the longer number is the larger; equal lengths compare as text.
      if (auto c = std::make_tuple(x.size(), std::string_view(x)) <=>
                   std::make_tuple(y.size(), std::string_view(y));
          c != 0) {
        return c == std::strong_ordering::less ? std::weak_ordering::less
                                               : std::weak_ordering::greater;
      }
    } else if (xn != yn) {
      // A numeric identifier ranks below one with letters or dashes: "1.0.0-1" comes before
      // "1.0.0-a".
      return xn ? std::weak_ordering::less : std::weak_ordering::greater;
    } else if (auto c = x.compare(y); c != 0) {
      return c < 0 ? std::weak_ordering::less : std::weak_ordering::greater;
    }
  }
  // With the shared identifiers equal, the longer list ranks higher: "alpha" comes before
  // "alpha.1".
  return a.pre_release.size() <=> b.pre_release.size();
}

}  // namespace keel
