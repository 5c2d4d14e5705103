/*
 * Works out paths as text, for POSIX and Windows syntax alike. root_of splits off the drive, share
 * or leading separator, and fold resolves the parts behind it; normalize and resolve are built on
 * these two, and join glues its parts together and leaves the rest to normalize. dirname, basename
 * and extname only cut the text they are given and resolve nothing. The current directory comes in
 * as an argument, so results depend on the arguments alone.
 */
#include "places/paths.hpp"

#include <algorithm>
#include <vector>

namespace keel::places::paths {
namespace {

char separator(PathStyle style) {
  return style == PathStyle::windows ? '\\' : '/';
}

bool is_drive_letter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool starts_with_drive(std::string_view path) {
  return path.size() >= 2 && is_drive_letter(path[0]) && path[1] == ':';
}

// Where a path starts: `device` is a drive ("C:") or a share ("\\server\share"), written with
// the style's separator; `absolute` when a separator follows it (or, for a share, always);
// the rest of the path begins at `length`.
struct Root {
  std::string device;
  bool absolute = false;
  size_t length = 0;
};

Root root_of(std::string_view path, PathStyle style) {
  auto sep = [style](char c) { return is_separator(c, style); };
  // The length stays 0 even for "/a": fold drops the leading separator as an empty part, and
  // dirname steps over it by itself.
  if (style == PathStyle::posix) return {"", path.starts_with('/'), 0};
  const size_t n = path.size();
  if (n > 0 && sep(path[0])) {
    if (n > 1 && sep(path[1])) {
      // "\\server\share": both names are needed, else it is a rooted path like any other.
      size_t j = 2;
      while (j < n && !sep(path[j]))
        ++j;
      const size_t server_end = j;
      while (j < n && sep(path[j]))
        ++j;
      const size_t share_start = j;
      while (j < n && !sep(path[j]))
        ++j;
      // For "//srv/data/x" server_end is 5, share_start 6 and j 10, which gives the device
      // "\\srv\data" and leaves "/x" as the rest. "///a" has no server name (server_end is 2) and
      // falls through to a plain root.
      if (server_end > 2 && share_start > server_end && j > share_start) {
        std::string device = "\\\\";
        device.append(path.substr(2, server_end - 2)).append(1, '\\');
        device.append(path.substr(share_start, j - share_start));
        return {std::move(device), true, j};
      }
    }
    return {"", true, 1};
  }
  if (starts_with_drive(path)) {
    bool absolute = n > 2 && sep(path[2]);
    // "C:\a" has a root of length 3. "C:a" has length 2 and is not absolute, as it depends on that
    // drive's current folder.
    return {std::string(path.substr(0, 2)), absolute, absolute ? size_t{3} : size_t{2}};
  }
  return {};
}

// Resolves "." and ".." over the parts of `path`; "" when nothing remains.
std::string fold(std::string_view path, bool absolute, PathStyle style) {
  std::vector<std::string_view> kept;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = start;
    while (end < path.size() && !is_separator(path[end], style))
      ++end;
    auto part = path.substr(start, end - start);
    start = end + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      // A ".." that was kept must not be removed by the next one, so "../.." stays as two steps.
      // The relative "a/../../b" becomes "../b", the absolute one "b".
      if (!kept.empty() && kept.back() != "..") {
        kept.pop_back();
        continue;
      }
      if (absolute) continue;  // nothing lies above the root
    }
    kept.push_back(part);
  }
  std::string out;
  for (auto part : kept) {
    if (!out.empty()) out += separator(style);
    out += part;
  }
  return out;
}

// Compares without regard to case for ASCII letters only.
bool same_device(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](char x, char y) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return lower(x) == lower(y);
  });
}

// Goes from the last part to the first, with the current directory as index 0, until both a drive
// or share and a root are known. For {"C:\a", "\b"} the part "\b" gives the root and the tail,
// then "C:\a" gives only the drive: "C:\b".
std::string resolve_windows(std::span<const std::string> parts, std::string_view cwd) {
  std::string device, tail;
  bool absolute = false;
  for (size_t i = parts.size() + 1; i-- > 0;) {
    std::string path;
    if (i > 0) {
      path = parts[i - 1];
      if (path.empty()) continue;
    } else {
      path = std::string(cwd);
      // The current directory is on another drive: that drive's root stands in for it.
      Root current = root_of(path, PathStyle::windows);
      // For {"C:a"} and the current directory "D:\x", "C:\" is used in its place and the result is
      // "C:\a". Without this the directory would be skipped as being on another drive, and the
      // path would stay relative.
      if (!device.empty() && !same_device(current.device, device)) path = device + "\\";
    }
    Root root = root_of(path, PathStyle::windows);
    if (!root.device.empty()) {
      if (device.empty()) {
        device = root.device;
      } else if (!same_device(root.device, device)) {
        continue;
      }
    }
    // With the root found, earlier parts can add nothing but the missing drive, so their text is
    // left out.
    if (absolute) {
      if (!device.empty()) break;
      continue;
    }
    tail = path.substr(root.length) + "\\" + tail;
    absolute = root.absolute;
    if (absolute && !device.empty()) break;
  }
  std::string folded = fold(tail, absolute, PathStyle::windows);
  if (absolute) return device + "\\" + folded;
  // Reached only when `cwd` has no root of its own: {"a"} with an empty `cwd` gives "a".
  std::string relative = device + folded;
  return relative.empty() ? "." : relative;
}

std::string resolve_posix(std::span<const std::string> parts, std::string_view cwd) {
  std::string path;
  bool absolute = false;
  auto prepend = [&](std::string_view part) {
    if (part.empty() || absolute) return;
    // Parts are put in front until one is absolute; after that the lambda ignores the others and
    // `cwd`. {"/a", "/b", "c"} gives "/b/c".
    path = std::string(part) + (path.empty() ? "" : "/") + path;
    absolute = is_absolute(part, PathStyle::posix);
  };
  for (auto part = parts.rbegin(); part != parts.rend(); ++part)
    prepend(*part);
  prepend(cwd);
  std::string folded = fold(path, absolute, PathStyle::posix);
  if (absolute) return "/" + folded;
  return folded.empty() ? "." : folded;
}

}  // namespace

bool is_separator(char c, PathStyle style) {
  return c == '/' || (style == PathStyle::windows && c == '\\');
}

bool is_absolute(std::string_view path, PathStyle style) {
  if (!path.empty() && is_separator(path[0], style)) return true;
  return style == PathStyle::windows && starts_with_drive(path) && path.size() > 2 &&
         is_separator(path[2], style);
}

bool is_fully_qualified(std::string_view path, PathStyle style) {
  if (style == PathStyle::posix) return is_absolute(path, style);
  Root root = root_of(path, style);
  // Both are needed: "\a" has a root but no drive, "C:a" a drive but no root.
  return root.absolute && !root.device.empty();
}

std::string normalize(std::string_view path, PathStyle style) {
  if (path.empty()) return ".";
  const char sep = separator(style);
  Root root = root_of(path, style);
  // Noted before fold, which drops trailing separators with the other empty parts.
  bool trailing = is_separator(path.back(), style);
  std::string tail = fold(path.substr(root.length), root.absolute, style);
  if (tail.empty()) {
    if (root.absolute) return root.device + sep;
    // Nothing is left of "a/.." (giving ".") or of "a/../" (giving "." and a separator). The
    // braces make a string of these two characters; parentheses would mean a count and a
    // character.
    return root.device + (trailing ? std::string{'.', sep} : ".");
  }
  if (trailing) tail += sep;
  return root.device + (root.absolute ? std::string(1, sep) : "") + tail;
}

std::string join(std::span<const std::string> parts, PathStyle style) {
  std::string joined;
  std::string_view first;
  for (const auto& part : parts) {
    if (part.empty()) continue;
    if (joined.empty()) {
      // Kept apart from `joined`, because the test for a share below concerns this part as it was
      // written.
      first = part;
    } else {
      joined += separator(style);
    }
    joined += part;
  }
  if (joined.empty()) return ".";
  if (style == PathStyle::windows) {
    // Only a first part that starts with exactly two separators and a name names a share; the
    // separators that parts put together at the start are one root otherwise.
    auto sep = [](char c) { return is_separator(c, PathStyle::windows); };
    bool names_share = first.size() > 2 && sep(first[0]) && sep(first[1]) && !sep(first[2]);
    if (!names_share) {
      size_t leading = 0;
      while (leading < joined.size() && sep(joined[leading]))
        ++leading;
      // {"/", "srv", "data"} is joined to "/\srv\data", which normalize would read as a share;
      // with one separator it becomes "\srv\data".
      if (leading >= 2) joined.replace(0, leading, "\\");
    }
  }
  return normalize(joined, style);
}

std::string resolve(std::span<const std::string> parts, std::string_view cwd, PathStyle style) {
  return style == PathStyle::windows ? resolve_windows(parts, cwd) : resolve_posix(parts, cwd);
}

std::string dirname(std::string_view path, PathStyle style) {
  if (path.empty()) return ".";
  Root root = root_of(path, style);
  // A share alone is its own folder.
  if (!root.device.empty() && root.device.size() > 2 && root.length == path.size()) {
    return std::string(path);
  }
  // The lower bound for the three loops below, so that none of them cuts into the root. For
  // "/a/b/" it is 1, and `end` goes from 5 to 4 (trailing separator), 3 (last part) and 2
  // (separator before it): "/a".
  size_t root_end = root.length;
  if (root.absolute && root_end == 0) root_end = 1;                // POSIX "/"
  if (!root.device.empty() && root.device.size() > 2) ++root_end;  // the separator after a share
  root_end = std::min(root_end, path.size());
  size_t end = path.size();
  while (end > root_end && is_separator(path[end - 1], style))
    --end;
  while (end > root_end && !is_separator(path[end - 1], style))
    --end;
  while (end > root_end && is_separator(path[end - 1], style))
    --end;
  if (end == 0) return ".";
  return std::string(path.substr(0, end));
}

std::string basename(std::string_view path, std::string_view suffix, PathStyle style) {
  // Without this "C:a.txt" would keep its drive, as no separator stands between them.
  if (style == PathStyle::windows && starts_with_drive(path)) path.remove_prefix(2);
  while (!path.empty() && is_separator(path.back(), style))
    path.remove_suffix(1);
  size_t start = path.size();
  while (start > 0 && !is_separator(path[start - 1], style))
    --start;
  auto name = path.substr(start);
  if (!suffix.empty() && name.size() > suffix.size() && name.ends_with(suffix)) {
    name.remove_suffix(suffix.size());
  }
  return std::string(name);
}

std::string extname(std::string_view path, PathStyle style) {
  std::string name = basename(path, {}, style);
  size_t dot = name.rfind('.');
  // For ".." the last dot is at 1, so the test for position 0 does not catch it and the name is
  // compared as well. A name that ends in a dot, such as "a.", has the extension ".".
  if (dot == std::string::npos || dot == 0 || name == "..") return "";
  return name.substr(dot);
}

}  // namespace keel::places::paths
