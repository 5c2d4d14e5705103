#include "places/paths.hpp"

#include <vector>

namespace keel::places::paths {
namespace {

// Resolves "." and ".." over the parts of `path`; "" when nothing remains.
std::string fold(std::string_view path, bool absolute) {
  std::vector<std::string_view> kept;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    auto part = path.substr(start, end - start);
    start = end + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") {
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
    if (!out.empty()) out += '/';
    out += part;
  }
  return out;
}

std::string_view without_trailing_slashes(std::string_view path) {
  while (path.size() > 1 && path.back() == '/')
    path.remove_suffix(1);
  return path;
}

}  // namespace

bool is_absolute(std::string_view path) {
  return path.starts_with('/');
}

std::string normalize(std::string_view path) {
  if (path.empty()) return ".";
  bool absolute = is_absolute(path);
  bool trailing = path.back() == '/';
  std::string folded = fold(path, absolute);
  if (folded.empty()) return absolute ? "/" : trailing ? "./" : ".";
  if (trailing) folded += '/';
  return absolute ? "/" + folded : folded;
}

std::string join(std::span<const std::string> parts) {
  std::string joined;
  for (const auto& part : parts) {
    if (part.empty()) continue;
    if (!joined.empty()) joined += '/';
    joined += part;
  }
  return normalize(joined);
}

std::string resolve(std::span<const std::string> parts, std::string_view cwd) {
  std::string path;
  bool absolute = false;
  auto prepend = [&](std::string_view part) {
    if (part.empty() || absolute) return;
    path = std::string(part) + (path.empty() ? "" : "/") + path;
    absolute = is_absolute(part);
  };
  for (auto part = parts.rbegin(); part != parts.rend(); ++part)
    prepend(*part);
  prepend(cwd);
  std::string folded = fold(path, absolute);
  if (absolute) return "/" + folded;
  return folded.empty() ? "." : folded;
}

std::string dirname(std::string_view path) {
  path = without_trailing_slashes(path);
  size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return ".";
  return std::string(without_trailing_slashes(path.substr(0, slash + 1)));
}

std::string basename(std::string_view path, std::string_view suffix) {
  path = without_trailing_slashes(path);
  if (path == "/") return "";
  auto name = path.substr(path.rfind('/') + 1);
  if (!suffix.empty() && name.size() > suffix.size() && name.ends_with(suffix)) {
    name.remove_suffix(suffix.size());
  }
  return std::string(name);
}

std::string extname(std::string_view path) {
  std::string name = basename(path);
  size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0 || name == "..") return "";
  return name.substr(dot);
}

}  // namespace keel::places::paths
