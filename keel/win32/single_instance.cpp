#include "single_instance.hpp"

#include <windows.h>

#include "system/win32/win32_text.hpp"

namespace keel::win32 {
namespace {

constexpr UINT kLaunchedAgain = WM_APP + 1;
// The holder makes its window right after the claim; a later launch looks for it this long.
constexpr int kHolderWaitMs = 3000;
constexpr int kHolderPollMs = 20;

std::function<void()>* on_launched_again = nullptr;

LRESULT CALLBACK instance_window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == kLaunchedAgain) {
    (*on_launched_again)();
    return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

// The window a later launch finds the holder by: message-only, so nothing shows.
bool make_instance_window(const std::wstring& class_name) {
  WNDCLASSEXW type{};
  type.cbSize = sizeof type;
  type.lpfnWndProc = instance_window_proc;
  type.hInstance = GetModuleHandleW(nullptr);
  type.lpszClassName = class_name.c_str();
  if (!RegisterClassExW(&type)) return false;
  return CreateWindowExW(0, class_name.c_str(), L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                         type.hInstance, nullptr) != nullptr;
}

bool ask_holder(const std::wstring& class_name) {
  for (int waited = 0; waited <= kHolderWaitMs; waited += kHolderPollMs) {
    if (HWND holder = FindWindowExW(HWND_MESSAGE, nullptr, class_name.c_str(), nullptr)) {
      DWORD process = 0;
      GetWindowThreadProcessId(holder, &process);
      // This launch is the user's latest action: the foreground is its to give.
      AllowSetForegroundWindow(process);
      return PostMessageW(holder, kLaunchedAgain, 0, 0);
    }
    Sleep(kHolderPollMs);
  }
  return false;
}

}  // namespace

bool forward_to_running_instance(const std::string& identifier,
                                 std::function<void()> launched_again) {
  std::wstring name = L"keel.instance." + system::to_wide(identifier);
  // A kernel object's name takes no backslash after its namespace.
  if (identifier.empty() || name.find(L'\\') != std::wstring::npos || name.size() > MAX_PATH) {
    return false;
  }
  // Local: the logon session's own namespace, so another user's instance is not this one.
  HANDLE claim = CreateMutexW(nullptr, FALSE, (L"Local\\" + name).c_str());
  if (!claim) return false;
  if (GetLastError() == ERROR_ALREADY_EXISTS) {
    CloseHandle(claim);
    return ask_holder(name);
  }
  // The claim is held, and the window kept, until the process ends.
  on_launched_again = new std::function<void()>(std::move(launched_again));
  make_instance_window(name);
  return false;
}

}  // namespace keel::win32
