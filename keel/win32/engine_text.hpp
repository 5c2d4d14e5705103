#pragma once

#include <windows.h>

#include <string>

#include "system/win32/win32_text.hpp"

namespace keel::win32 {

// A string the engine hands over, which the receiver frees: its text, and the string freed.
inline std::string take(LPWSTR text) {
  if (!text) return {};
  std::string utf8 = system::to_utf8(text);
  CoTaskMemFree(text);
  return utf8;
}

}  // namespace keel::win32
