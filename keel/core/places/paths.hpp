#pragma once

#include <span>
#include <string>
#include <string_view>

namespace keel::places::paths {

// Lexical path operations on strings: nothing here touches the file system.
// "." and ".." are resolved by name, repeated separators collapse, and a relative path may climb
// above its start ("../a"); an absolute one stops at its root.
//
// POSIX paths have one root, "/". Windows paths take "\" and "/" alike (and write "\"), and
// have roots of their own: a drive ("C:\", or "C:" alone for that drive's current folder), a
// share ("\\server\share\"), or "\" for the root of the current drive.
enum class PathStyle { posix, windows };

#ifdef _WIN32
inline constexpr PathStyle kNativePathStyle = PathStyle::windows;
#else
inline constexpr PathStyle kNativePathStyle = PathStyle::posix;
#endif

bool is_separator(char c, PathStyle style);

// Whether the path starts at a root: "/a"; "C:\a", "\a" and "\\server\share" on Windows, but not
// "C:a".
bool is_absolute(std::string_view path, PathStyle style = kNativePathStyle);
// Whether the path names one place whatever the current directory and drive: is_absolute on
// POSIX; on Windows only a path on a drive ("C:\a") or a share ("\\server\share").
bool is_fully_qualified(std::string_view path, PathStyle style = kNativePathStyle);
// Keeps a trailing separator; "" becomes ".", and a bare drive "C:" becomes "C:.".
std::string normalize(std::string_view path, PathStyle style = kNativePathStyle);
// The non-empty parts joined by the separator, normalised; "." when all are empty. On Windows a
// share is named only by a first part that starts with exactly two separators.
std::string join(std::span<const std::string> parts, PathStyle style = kNativePathStyle);
// Folds the parts from the right until one is absolute, starting from `cwd`; no trailing
// separator. On Windows a part on another drive than the one found so far is skipped, and a
// path still without a drive takes the current directory's.
std::string resolve(std::span<const std::string> parts, std::string_view cwd,
                    PathStyle style = kNativePathStyle);
// Trailing separators are ignored: dirname("/a/b/") is "/a"; "." for a bare name, the root for
// the root.
std::string dirname(std::string_view path, PathStyle style = kNativePathStyle);
// The last part (on Windows, after any drive); `suffix` is removed from its end unless it is
// the whole part.
std::string basename(std::string_view path, std::string_view suffix = {},
                     PathStyle style = kNativePathStyle);
// From the last dot of the last part (".txt"); "" without one and for "." and ".." and dot
// files such as ".profile".
std::string extname(std::string_view path, PathStyle style = kNativePathStyle);

}  // namespace keel::places::paths
