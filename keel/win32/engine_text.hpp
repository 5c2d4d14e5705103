#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "system/win32/win32_text.hpp"

namespace keel::win32 {

// A string the engine hands over, which the receiver frees: filled through put(), freed with
// its owner on every path.
class EngineText {
 public:
  EngineText() = default;
  ~EngineText() { CoTaskMemFree(text_); }
  EngineText(const EngineText&) = delete;
  EngineText& operator=(const EngineText&) = delete;

  // Where the engine writes the string, for a call such as get_Source(text.put()).
  LPWSTR* put() {
    CoTaskMemFree(text_);
    text_ = nullptr;
    return &text_;
  }
  // The text; empty when the engine gave none.
  std::wstring_view wide() const { return text_ ? std::wstring_view(text_) : std::wstring_view(); }
  std::string utf8() const { return system::to_utf8(wide()); }

 private:
  LPWSTR text_ = nullptr;
};

}  // namespace keel::win32
