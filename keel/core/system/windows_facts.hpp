#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace keel::system {

// What only Windows keeps. Elsewhere each of these answers nothing.

// The user's folders as Windows knows them (its Known Folders).
enum class KnownFolder {
  profile,
  roaming_app_data,
  local_app_data,
  desktop,
  documents,
  downloads,
  music,
  pictures,
  videos,
  templates,
  public_folder,
  fonts,
};

// The folder's path; nothing when the user has no such folder.
std::optional<std::string> known_folder(KnownFolder folder);

// The string value `name` of the key `key` under HKEY_CURRENT_USER; nothing when either is
// missing or the value is no string.
std::optional<std::string> user_registry_string(std::string_view key, std::string_view name);

// The path with each short (8.3) name in it replaced by the long name of the file or folder;
// nothing when the path names nothing that exists.
std::optional<std::string> long_path_name(std::string_view path);

}  // namespace keel::system
