#include "shell_desktop.hpp"

#include <windows.h>
// After windows.h:
#include <shellapi.h>
#include <shlobj.h>

#include <map>

#include "system/win32/win32_text.hpp"

namespace keel::win32 {
namespace {

// Opens `target` (an address or a path) with its default handler.
std::optional<Error> shell_open(const std::string& target) {
  std::wstring wide = system::to_wide(target);
  SHELLEXECUTEINFOW run{};
  run.cbSize = sizeof run;
  run.fMask = SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
  run.lpVerb = L"open";
  run.lpFile = wide.c_str();
  run.nShow = SW_SHOWNORMAL;
  if (ShellExecuteExW(&run)) return std::nullopt;
  return Error{"failed to open " + target + ": " + system::system_message(GetLastError())};
}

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
    for (auto item : items)
      ILFree(item);
  }
  return error;
}

}  // namespace

void ShellDesktop::finish(Done done, std::optional<Error> error) const {
  loop_.post([done = std::move(done), error = std::move(error)] { done(error); });
}

void ShellDesktop::open_url(const std::string& url, Done done) {
  finish(std::move(done), shell_open(url));
}

void ShellDesktop::open_path(const std::string& path, Done done) {
  finish(std::move(done), shell_open(path));
}

void ShellDesktop::reveal_items(const std::vector<std::string>& paths, Done done) {
  finish(std::move(done), reveal(paths));
}

}  // namespace keel::win32
