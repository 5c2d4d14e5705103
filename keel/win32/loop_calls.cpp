/*
 * Hands a function to the window's thread as a pointer in a posted message. post puts the function
 * on the heap, and call_window_proc takes it back, runs it and frees it, so ownership travels with
 * the message.
 */
#include "loop_calls.hpp"

#include <memory>

namespace keel::win32 {
namespace {

constexpr UINT kCallMessage = WM_APP + 1;
constexpr const wchar_t* kClassName = L"keel loop calls";

LRESULT CALLBACK call_window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == kCallMessage) {
    std::unique_ptr<std::function<void()>> call(reinterpret_cast<std::function<void()>*>(lparam));
    (*call)();
    return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace

bool LoopCalls::create() {
  WNDCLASSEXW type{};
  type.cbSize = sizeof type;
  type.lpfnWndProc = call_window_proc;
  type.hInstance = GetModuleHandleW(nullptr);
  type.lpszClassName = kClassName;
  // The result is not checked: if the class is already registered the window can still be created,
  // and otherwise window_ ends null.
  RegisterClassExW(&type);
  window_ = CreateWindowExW(0, kClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                            type.hInstance, nullptr);
  return window_ != nullptr;
}

bool LoopCalls::post(std::function<void()> call) const {
  auto* held = new std::function<void()>(std::move(call));
  if (window_ && PostMessageW(window_, kCallMessage, 0, reinterpret_cast<LPARAM>(held))) {
    return true;
  }
  // Nothing was queued, so no window procedure will free the function.
  delete held;
  return false;
}

}  // namespace keel::win32
