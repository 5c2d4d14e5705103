#pragma once

#include <span>
#include <string>
#include <string_view>

namespace keel::places::paths {

// Lexical POSIX path operations on strings: nothing here touches the file system.
// "." and ".." are resolved by name, repeated slashes collapse, and a relative path may climb
// above its start ("../a"); an absolute one stops at "/".

bool is_absolute(std::string_view path);
// Keeps a trailing slash; "" becomes ".".
std::string normalize(std::string_view path);
// The non-empty parts joined by "/", normalised; "." when all are empty.
std::string join(std::span<const std::string> parts);
// Folds the parts from the right until one is absolute, starting from `cwd`; no trailing slash.
std::string resolve(std::span<const std::string> parts, std::string_view cwd);
// Trailing slashes are ignored: dirname("/a/b/") is "/a"; "." for a bare name, "/" for root.
std::string dirname(std::string_view path);
// The last part; `suffix` is removed from its end unless it is the whole part.
std::string basename(std::string_view path, std::string_view suffix = {});
// From the last dot of the last part (".txt"); "" without one and for "." and ".." and dot
// files such as ".profile".
std::string extname(std::string_view path);

}  // namespace keel::places::paths
