#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace keel::system {

// Win32 speaks UTF-16; keel speaks UTF-8. Ill-formed input turns into U+FFFD.
std::wstring to_wide(std::string_view utf8);
std::string to_utf8(std::wstring_view wide);

// The system's description of an error code (GetLastError's or an HRESULT).
std::string system_message(DWORD code);

}  // namespace keel::system
