/*
 * Builds a modal task dialog from a download's outcome, waits for the user's answer, then hands
 * the file's path to the desktop if one of the two file buttons was pressed.
 */
#include "download_notice.hpp"

#include <commctrl.h>

#include <vector>

#include "downloads/texts.hpp"
#include "system/win32/win32_text.hpp"

namespace keel::win32 {
namespace {

// Ids from 100 up stay clear of the system's own: Escape reports IDCANCEL, which is 2, so it
// matches no button here and ends like Close.
enum Button { kOpen = 100, kShowInFolder = 101, kClose = 102 };

}  // namespace

void show_download_notice(HWND owner, std::string_view product, const downloads::Notice& notice,
                          Desktop& desktop) {
  // The dialog's structures keep bare pointers into these strings, so each is a named local that
  // lives until TaskDialogIndirect returns.
  std::wstring title = system::to_wide(downloads::notice_title(product, notice.saved));
  std::wstring message = system::to_wide(notice.message);
  std::wstring open = system::to_wide(downloads::kOpenLabel);
  std::wstring reveal = system::to_wide(downloads::kShowInFolderLabel);
  std::wstring close = system::to_wide(downloads::kCloseLabel);
  std::vector<TASKDIALOG_BUTTON> buttons;
  if (notice.saved) {
    buttons.push_back({kShowInFolder, reveal.c_str()});
    buttons.push_back({kOpen, open.c_str()});
  }
  buttons.push_back({kClose, close.c_str()});
  TASKDIALOGCONFIG dialog{};
  dialog.cbSize = sizeof dialog;
  dialog.hwndParent = owner;
  dialog.dwFlags = TDF_ALLOW_DIALOG_CANCELLATION;
  dialog.pszWindowTitle = title.c_str();
  dialog.pszMainIcon = notice.saved ? TD_INFORMATION_ICON : TD_ERROR_ICON;
  dialog.pszContent = message.c_str();
  dialog.cButtons = static_cast<UINT>(buttons.size());
  dialog.pButtons = buttons.data();
  // Enter pressed at once only dismisses the notice and opens nothing.
  dialog.nDefaultButton = kClose;
  int pressed = 0;
  if (FAILED(TaskDialogIndirect(&dialog, &pressed, nullptr, nullptr))) return;
  // The notice has done its job either way; what the desktop then does is its own affair.
  if (pressed == kOpen) {
    desktop.open_path(notice.file_path, [](std::optional<Error>) {});
  } else if (pressed == kShowInFolder) {
    desktop.reveal_items({notice.file_path}, [](std::optional<Error>) {});
  }
}

}  // namespace keel::win32
