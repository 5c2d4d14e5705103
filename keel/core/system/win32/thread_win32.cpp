#include <windows.h>

#include "keel/thread.hpp"
#include "system/thread_start.hpp"
#include "system/win32/win32_text.hpp"

namespace keel {
namespace system {
namespace {

// Static initialisation runs on the process's first thread.
const DWORD main_thread_id = GetCurrentThreadId();

}  // namespace

bool is_main_thread() {
  return GetCurrentThreadId() == main_thread_id;
}

void set_system_thread_name(const std::string& name) {
  // Windows 10 1607 and later name threads for debuggers and crash reports; older systems lack
  // the function, so it is looked up rather than imported.
  using SetDescription = HRESULT(WINAPI*)(HANDLE, PCWSTR);
  static const auto set_description = [] {
    HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    FARPROC found = kernel ? GetProcAddress(kernel, "SetThreadDescription") : nullptr;
    return reinterpret_cast<SetDescription>(reinterpret_cast<void*>(found));
  }();
  if (set_description) set_description(GetCurrentThread(), to_wide(name).c_str());
}

std::optional<std::string> system_thread_name() {
  return std::nullopt;  // keel names every thread it starts; others stay unnamed
}

}  // namespace system

namespace {

DWORD WINAPI thread_entry(void* arg) {
  system::run_thread_start(*static_cast<system::ThreadStart*>(arg));
  return 0;
}

}  // namespace

ThreadRun run_on_thread(const std::string& name, std::size_t stack_bytes,
                        std::function<void()> body) {
  system::ThreadStart start{name, std::move(body)};
  // The size is the stack's reservation, not its first commit.
  HANDLE thread = CreateThread(nullptr, stack_bytes, &thread_entry, &start,
                               STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
  if (!thread) return {Error{system::system_message(GetLastError())}, false};
  WaitForSingleObject(thread, INFINITE);
  CloseHandle(thread);
  return {std::nullopt, start.failed};
}

}  // namespace keel
