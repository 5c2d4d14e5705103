/*
 * Answers engine discovery's questions about this machine through three stateless functions,
 * bundled into one probe. Names arrive as UTF-8 and are widened for each Windows call; whatever
 * cannot be read comes back as nullopt or false, without the reason.
 */
#include "engine_probe.hpp"

#include <windows.h>

#include "system/win32/win32_text.hpp"

namespace keel::win32 {
namespace {

std::optional<std::string> environment_value(std::string_view name) {
  std::wstring wide_name = system::to_wide(name);
  DWORD needed = GetEnvironmentVariableW(wide_name.c_str(), nullptr, 0);
  if (needed == 0) return std::nullopt;
  // The size counts the terminating null, the length below does not: "abc" needs 4 and then yields
  // 3. A variable set to nothing needs 1 and gives an empty string, not nullopt.
  std::wstring value(needed, L'\0');
  DWORD length = GetEnvironmentVariableW(wide_name.c_str(), value.data(), needed);
  if (length >= needed) return std::nullopt;  // changed meanwhile; nothing reliable
  value.resize(length);
  return system::to_utf8(value);
}

std::optional<std::string> registry_string(engine::RegistryHive hive, std::string_view key,
                                           std::string_view value) {
  // The updater writes the machine's entries into the 32-bit view.
  HKEY root = hive == engine::RegistryHive::machine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
  REGSAM view = hive == engine::RegistryHive::machine ? KEY_WOW64_32KEY : 0;
  std::wstring path = L"SOFTWARE\\" + system::to_wide(key);
  std::wstring name = system::to_wide(value);
  DWORD bytes = 0;
  DWORD flags = RRF_RT_REG_SZ | static_cast<DWORD>(view);
  if (RegGetValueW(root, path.c_str(), name.c_str(), flags, nullptr, nullptr, &bytes) !=
      ERROR_SUCCESS) {
    return std::nullopt;
  }
  // Sizes here are in bytes, null included: "1.2" reports 8, so 5 characters are reserved, one to
  // spare. A value that outgrows this before the second read fails there.
  std::wstring text(bytes / sizeof(wchar_t) + 1, L'\0');
  bytes = static_cast<DWORD>(text.size() * sizeof(wchar_t));
  if (RegGetValueW(root, path.c_str(), name.c_str(), flags, nullptr, text.data(), &bytes) !=
      ERROR_SUCCESS) {
    return std::nullopt;
  }
  // Cuts the terminator and the spare character, which would otherwise end up in the result.
  text.resize(wcsnlen(text.c_str(), text.size()));
  return system::to_utf8(text);
}

bool file_exists(std::string_view path) {
  DWORD attributes = GetFileAttributesW(system::to_wide(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

engine::EngineProbe system_engine_probe() {
  return {environment_value, registry_string, file_exists};
}

}  // namespace keel::win32
