/*
 * Answers questions about the user's folders, registry strings and long file names by calling
 * Windows with UTF-16 text and handing back UTF-8. A failed lookup becomes nothing, without the
 * error code. The registry and long-name lookups call twice, first for the size and then for the
 * data.
 */
#include <windows.h>
// After windows.h:
#include <knownfolders.h>
#include <objbase.h>
#include <shlobj.h>

#include "system/win32/win32_text.hpp"
#include "system/windows_facts.hpp"

namespace keel::system {
namespace {

const KNOWNFOLDERID& folder_id(KnownFolder folder) {
  switch (folder) {
    case KnownFolder::profile:
      return FOLDERID_Profile;
    case KnownFolder::roaming_app_data:
      return FOLDERID_RoamingAppData;
    case KnownFolder::local_app_data:
      return FOLDERID_LocalAppData;
    case KnownFolder::desktop:
      return FOLDERID_Desktop;
    case KnownFolder::documents:
      return FOLDERID_Documents;
    case KnownFolder::downloads:
      return FOLDERID_Downloads;
    case KnownFolder::music:
      return FOLDERID_Music;
    case KnownFolder::pictures:
      return FOLDERID_Pictures;
    case KnownFolder::videos:
      return FOLDERID_Videos;
    case KnownFolder::templates:
      return FOLDERID_Templates;
    case KnownFolder::public_folder:
      return FOLDERID_Public;
    case KnownFolder::fonts:
      return FOLDERID_Fonts;
  }
  // Reached only by a value outside the enumeration.
  return FOLDERID_Profile;
}

}  // namespace

std::optional<std::string> known_folder(KnownFolder folder) {
  PWSTR path = nullptr;
  std::optional<std::string> found;
  // KF_FLAG_DONT_VERIFY: the folder as the user has placed it, made or not.
  if (SUCCEEDED(SHGetKnownFolderPath(folder_id(folder), KF_FLAG_DONT_VERIFY, nullptr, &path)) &&
      path && *path) {
    found = to_utf8(path);
  }
  // Frees the path whether or not the call succeeded; null is ignored.
  CoTaskMemFree(path);
  return found;
}

std::optional<std::string> user_registry_string(std::string_view key, std::string_view name) {
  std::wstring wide_key = to_wide(key), wide_name = to_wide(name);
  DWORD size = 0;
  // RRF_RT_REG_SZ takes an expandable string too, expanded.
  auto read = [&](void* data) {
    return RegGetValueW(HKEY_CURRENT_USER, wide_key.c_str(), wide_name.c_str(), RRF_RT_REG_SZ,
                        nullptr, data, &size);
  };
  // The size is in bytes and shared by both calls: this one sets it, the next reads it as the
  // buffer's capacity.
  if (read(nullptr) != ERROR_SUCCESS || size < sizeof(wchar_t)) return std::nullopt;
  std::wstring value(size / sizeof(wchar_t), L'\0');
  if (read(value.data()) != ERROR_SUCCESS) return std::nullopt;
  // The size counts the terminator: "abc" takes 8 bytes, so 4 characters are allocated and cut to
  // 3 here.
  value.resize(wcsnlen(value.c_str(), value.size()));
  return to_utf8(value);
}

std::optional<std::string> long_path_name(std::string_view path) {
  std::wstring wide = to_wide(path);
  DWORD needed = GetLongPathNameW(wide.c_str(), nullptr, 0);
  if (needed == 0) return std::nullopt;
  std::wstring long_path(needed, L'\0');
  DWORD written = GetLongPathNameW(wide.c_str(), long_path.data(), needed);
  // The first call counts the terminator, the second does not: a path of 4 characters needs 5 and
  // writes 4. A result that no longer fits reports at least the size given.
  if (written == 0 || written >= needed) return std::nullopt;
  long_path.resize(written);
  return to_utf8(long_path);
}

}  // namespace keel::system
