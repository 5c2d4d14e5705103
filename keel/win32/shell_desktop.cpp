/*
 * Hands addresses, paths and item selections to the Windows shell and reports how each call went.
 * The ShellDesktop methods copy their arguments into a closure, which run() executes on a new
 * thread inside its own COM apartment; the outcome is then posted to the loop, where Done receives
 * an error or nothing. open_with_shell can also be called directly, and then blocks its caller.
 */
#include "shell_desktop.hpp"

#include <windows.h>
// After windows.h:
#include <objbase.h>
#include <shellapi.h>
#include <shlobj.h>

#include <map>
#include <system_error>
#include <thread>

#include "system/win32/win32_text.hpp"

namespace keel::win32 {

std::optional<Error> open_with_shell(const std::string& target) {
  std::wstring wide = system::to_wide(target);
  SHELLEXECUTEINFOW run{};
  run.cbSize = sizeof run;
  // SEE_MASK_NOASYNC makes the shell finish before the call returns, which matters because the
  // calling thread may end right after. SEE_MASK_FLAG_NO_UI suppresses the shell's error box, so
  // the returned Error is what tells of a failure.
  run.fMask = SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
  run.lpVerb = L"open";
  run.lpFile = wide.c_str();
  run.nShow = SW_SHOWNORMAL;
  if (ShellExecuteExW(&run)) return std::nullopt;
  return Error{"failed to open " + target + ": " + system::system_message(GetLastError())};
}

namespace {

// A failure does not stop the rest: the other items are still shown. Of several missing paths the
// last one is reported, and a folder's failure is reported only when no error came before it.
std::optional<Error> reveal(const std::vector<std::string>& paths) {
  // The file manager selects items per folder.
  std::map<std::wstring, std::vector<PIDLIST_ABSOLUTE>> by_folder;
  std::optional<Error> error;
  for (const auto& path : paths) {
    std::wstring wide = system::to_wide(path);
    PIDLIST_ABSOLUTE item = ILCreateFromPathW(wide.c_str());
    if (!item) {
      error = Error{"failed to reveal " + path + ": no such item"};
      continue;
    }
    // The text before the last separator is the key: C:\a\x.txt and C:\a\y.txt both land under
    // C:\a and are selected in one call.
    auto slash = wide.find_last_of(L"\\/");
    by_folder[slash == std::wstring::npos ? L"" : wide.substr(0, slash)].push_back(item);
  }
  for (auto& [folder, items] : by_folder) {
    PIDLIST_ABSOLUTE parent = ILCreateFromPathW(folder.c_str());
    std::vector<PCUITEMID_CHILD> selection(items.begin(), items.end());
    HRESULT result = parent ? SHOpenFolderAndSelectItems(
                                  parent, static_cast<UINT>(selection.size()), selection.data(), 0)
                            : E_FAIL;
    if (FAILED(result) && !error)
      error = Error{"failed to reveal items: " + system::system_message(result)};
    if (parent) ILFree(parent);
    // The selection array only borrows these lists, so they are freed after the shell call,
    // whatever its result.
    for (auto item : items)
      ILFree(item);
  }
  return error;
}

}  // namespace

// The thread captures the LoopCalls object and not `this`: the LoopCalls must outlive a running
// call, the ShellDesktop need not. `done` is copied into the thread's closure, so it is still
// usable in the catch block when the thread cannot start.
void ShellDesktop::run(std::function<std::optional<Error>()> call, Done done) const {
  try {
    // Detached: the program may end while the shell still waits, which ends the call with it.
    std::thread([&loop = loop_, call = std::move(call), done]() mutable {
      HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
      std::optional<Error> error =
          SUCCEEDED(com) ? call()
                         : Error{"failed to prepare the shell: " + system::system_message(com)};
      if (SUCCEEDED(com)) CoUninitialize();
      loop.post([done = std::move(done), error = std::move(error)] { done(error); });
    }).detach();
  } catch (const std::system_error& failure) {
    loop_.post([done = std::move(done), what = std::string(failure.what())] {
      done(Error{"failed to start the shell's call: " + what});
    });
  }
}

void ShellDesktop::open_url(const std::string& url, Done done) {
  run([url] { return open_with_shell(url); }, std::move(done));
}

void ShellDesktop::open_path(const std::string& path, Done done) {
  run([path] { return open_with_shell(path); }, std::move(done));
}

void ShellDesktop::reveal_items(const std::vector<std::string>& paths, Done done) {
  run([paths] { return reveal(paths); }, std::move(done));
}

}  // namespace keel::win32
