#include "page_questions.hpp"

#include <commctrl.h>

#include "pages/error_page.hpp"
#include "pages/hang_watch.hpp"
#include "pages/webview_failure.hpp"
#include "system/win32/win32_text.hpp"

namespace keel::win32 {
namespace {

enum Button { kOther = 100, kReload = 101 };

// Whether the user pressed Reload: not when the dialog was closed unanswered, or not shown.
bool ask(HWND owner, const std::string& product, std::string_view question,
         const std::string& detail, std::string_view other, PCWSTR icon, Button default_button) {
  std::wstring title = system::to_wide(product);
  std::wstring asked = system::to_wide(question);
  std::wstring content = system::to_wide(detail);
  std::wstring other_label = system::to_wide(other);
  std::wstring reload = system::to_wide(pages::load_failure_action(pages::LoadFailure::crashed));
  const TASKDIALOG_BUTTON buttons[] = {{kOther, other_label.c_str()}, {kReload, reload.c_str()}};
  TASKDIALOGCONFIG dialog{};
  dialog.cbSize = sizeof dialog;
  dialog.hwndParent = owner;
  dialog.dwFlags = TDF_ALLOW_DIALOG_CANCELLATION;
  dialog.pszWindowTitle = title.c_str();
  dialog.pszMainIcon = icon;
  dialog.pszMainInstruction = asked.c_str();
  dialog.pszContent = content.c_str();
  dialog.cButtons = ARRAYSIZE(buttons);
  dialog.pButtons = buttons;
  dialog.nDefaultButton = default_button;
  int pressed = 0;
  return SUCCEEDED(TaskDialogIndirect(&dialog, &pressed, nullptr, nullptr)) && pressed == kReload;
}

}  // namespace

bool ask_reload_hung_page(HWND owner, const std::string& product) {
  return ask(owner, product, pages::kHangQuestion, std::string(pages::kHangDetail),
             pages::kWaitLabel, TD_WARNING_ICON, kOther);
}

bool ask_reload_failed_window(HWND owner, const std::string& product, const std::string& reason) {
  return ask(owner, product, pages::kWebviewFailedQuestion, pages::webview_failure_detail(reason),
             pages::kCloseWindowLabel, TD_ERROR_ICON, kReload);
}

}  // namespace keel::win32
