/*
 * Reduces a path that a page gives to one spelling and decides by the "path" values of grant
 * scopes whether it may be opened. scope_path picks the POSIX or the Windows routine; each refuses
 * what it cannot pin down and otherwise yields two strings, one to open and one to match. admit
 * matches the second against the scopes and returns the first, so a caller must open the returned
 * string and not the one it passed in. No state is kept between calls.
 */
#include "places/path_scope.hpp"

#include <algorithm>
#include <vector>

#include "access/scope.hpp"
#include "places/windows_names.hpp"
#include "system/windows_facts.hpp"

namespace keel::places {
namespace {

using paths::PathStyle;

std::string quoted(std::string_view text) {
  std::string out = "\"";
  return out.append(text).append("\"");
}

bool is_separator(char c) {
  return c == '/' || c == '\\';
}

// Resolves "." and ".." (which stop at the root) in the parts that follow a root.
std::vector<std::string_view> folded_parts(std::string_view rest, PathStyle style) {
  // The parts are views into the text behind `rest`, so that text must outlive the result.
  std::vector<std::string_view> kept;
  size_t start = 0;
  while (start <= rest.size()) {
    size_t end = start;
    while (end < rest.size() && !paths::is_separator(rest[end], style))
      ++end;
    auto part = rest.substr(start, end - start);
    start = end + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      // A ".." with nothing before it is dropped: after a root, "a/../../b" leaves just "b".
      if (!kept.empty()) kept.pop_back();
      continue;
    }
    kept.push_back(part);
  }
  return kept;
}

std::string joined(std::string root, const std::vector<std::string_view>& parts, char separator) {
  for (size_t i = 0; i < parts.size(); ++i) {
    // A root such as "/" or "C:\" already ends in the separator, while "\\server\share" needs one
    // before the first part. Without parts the root is returned as it is.
    if (i > 0 || (!root.empty() && root.back() != separator)) root += separator;
    root += parts[i];
  }
  return root;
}

Result<ScopePath> posix_scope_path(std::string_view path) {
  if (path.find('\0') != std::string_view::npos) return Error{"it holds a NUL character"};
  if (!paths::is_absolute(path, PathStyle::posix)) return Error{"it is not an absolute path"};
  std::string native = joined("/", folded_parts(path, PathStyle::posix), '/');
  return ScopePath{native, native};
}

// A short name has a "~" and a digit after it in its first eight characters: "PROGRA~1".
bool may_be_short_name(std::string_view part) {
  // Without a dot, find gives npos and the limit of 8 applies. "ABCDEFG~1" is cut to "ABCDEFG~",
  // where no digit follows the tilde, so it passes as a long name.
  auto stem = part.substr(0, std::min<size_t>(part.find('.'), 8));
  for (size_t tilde = stem.find('~'); tilde != std::string_view::npos;
       tilde = stem.find('~', tilde + 1)) {
    if (tilde + 1 < stem.size() && stem[tilde + 1] >= '0' && stem[tilde + 1] <= '9') return true;
  }
  return false;
}

// The path without a "\\?\" prefix, which asks Windows to take the rest as it is: "\\?\C:\a"
// is "C:\a", "\\?\UNC\server\share" is "\\server\share". Nothing for another device path.
std::optional<std::string> without_prefix(std::string_view path) {
  bool device = path.size() >= 4 && is_separator(path[0]) && is_separator(path[1]) &&
                (path[2] == '?' || path[2] == '.') && is_separator(path[3]);
  if (!device) return std::string(path);
  if (path[2] == '.') return std::nullopt;
  auto rest = path.substr(4);
  // For "\\?\UNC\server\share" the rest is "UNC\server\share"; dropping its first four characters
  // and putting "\\" in front gives the share. "unc" is taken as well.
  if (rest.size() >= 4 && windows_upper_case(rest.substr(0, 3)) == "UNC" && is_separator(rest[3])) {
    return std::string("\\\\").append(rest.substr(4));
  }
  if (rest.size() >= 3 && rest[1] == ':' && is_separator(rest[2])) return std::string(rest);
  return std::nullopt;
}

Result<ScopePath> windows_scope_path(std::string_view written, bool long_names) {
  // This must come before the character check, which would refuse the "?" of the prefix. The
  // optional owns the text that `rest`, `names` and `parts` view below.
  auto path = without_prefix(written);
  if (!path) return Error{"it is a device path"};
  // Read as unsigned, so that the bytes of non-ASCII letters do not count as control characters.
  // ":" is missing from the set because a drive needs it; names_one_windows_entry refuses it in
  // the parts.
  for (unsigned char c : *path) {
    if (c < 0x20 ||
        std::string_view("<>\"|?*").find(static_cast<char>(c)) != std::string_view::npos) {
      return Error{"it holds a character that Windows reserves"};
    }
  }
  // From here on the path is a share with both names or a drive with a separator after it, so
  // rest[0] exists and the loop below finds two names.
  if (!paths::is_fully_qualified(*path, PathStyle::windows)) {
    return Error{"it is not a fully qualified path"};
  }
  std::string root;
  std::string_view rest = *path;
  if (is_separator(rest[0])) {
    // A share: its server and share names are parts like the others.
    rest.remove_prefix(2);
    std::vector<std::string_view> names;
    for (int i = 0; i < 2; ++i) {
      while (!rest.empty() && is_separator(rest[0]))
        rest.remove_prefix(1);
      size_t end = 0;
      while (end < rest.size() && !is_separator(rest[end]))
        ++end;
      names.push_back(rest.substr(0, end));
      rest.remove_prefix(end);
    }
    for (auto name : names) {
      if (!names_one_windows_entry(name)) {
        return Error{quoted(name) + " names no server or share"};
      }
    }
    root = std::string("\\\\").append(names[0]).append("\\").append(names[1]);
  } else {
    root = windows_upper_case(rest.substr(0, 2)) + "\\";
    rest.remove_prefix(2);
  }
  auto parts = folded_parts(rest, PathStyle::windows);
  // Judged after folding, because names_one_windows_entry would turn down "." and "..".
  for (auto part : parts) {
    if (!names_one_windows_entry(part)) {
      return Error{"Windows does not take " + quoted(part) + " as the name it reads"};
    }
    if (!long_names && may_be_short_name(part)) {
      return Error{quoted(part) + " may be the short name of another"};
    }
  }
  std::string native = joined(root, parts, '\\');
  // "c:\Users\a" has the native form "C:\Users\a" and the key "C:/USERS/A". scope_pattern must
  // convert patterns by the same steps, or they would no longer match.
  std::string key = windows_upper_case(native);
  std::replace(key.begin(), key.end(), '\\', '/');
  return ScopePath{native, key};
}

// Fixes the style, since admit passes on a pointer to a function that takes the pattern alone.
std::string windows_pattern(std::string_view pattern) {
  return scope_pattern(pattern, PathStyle::windows);
}

}  // namespace

Result<ScopePath> scope_path(std::string_view path, PathStyle style, bool long_names) {
  return style == PathStyle::windows ? windows_scope_path(path, long_names)
                                     : posix_scope_path(path);
}

std::string scope_pattern(std::string_view pattern, PathStyle style) {
  if (style == PathStyle::posix) return std::string(pattern);
  // Character ranges change with the rest: "[a-z]" becomes "[A-Z]", which suits the upper-case
  // keys.
  std::string form = windows_upper_case(pattern);
  std::replace(form.begin(), form.end(), '\\', '/');
  return form;
}

namespace {

// Judges `path` in the form `judged` the system gave it, naming it as the page gave it.
Result<std::string> admit(std::string_view path, std::string_view judged,
                          std::span<const GrantScope> scopes, PathStyle style, bool long_names) {
  const std::string refused = "Not allowed to open path " + std::string(path);
  auto scoped = scope_path(judged, style, long_names);
  if (auto* error = std::get_if<Error>(&scoped)) return Error{refused + ": " + error->description};
  const auto& [native, key] = std::get<ScopePath>(scoped);
  auto form = style == PathStyle::windows ? &windows_pattern : nullptr;
  if (!access::scope_admits("path", key, scopes, form)) return Error{refused};
  return native;
}

}  // namespace

Result<std::string> admitted_path(std::string_view path, std::span<const GrantScope> scopes,
                                  PathStyle style, bool long_names) {
  return admit(path, path, scopes, style, long_names);
}

Result<std::string> admitted_path(std::string_view path, std::span<const GrantScope> scopes) {
  constexpr auto style = paths::kNativePathStyle;
  if (style == PathStyle::windows) {
    // Only a path whose long form the system supplied is judged with long_names true. If there is
    // none, the call below passes false, and "C:\PROGRA~1\a" is refused instead of being matched
    // under a name that may not be its only one.
    if (auto long_form = system::long_path_name(path)) {
      return admit(path, *long_form, scopes, style, true);
    }
  }
  return admit(path, path, scopes, style, false);
}

}  // namespace keel::places
