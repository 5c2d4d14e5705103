#include "permission_prompt.hpp"

#include <commctrl.h>

#include "system/win32/win32_text.hpp"

namespace keel::win32 {
namespace {

enum Button { kDeny = 100, kAllow = 101 };

}  // namespace

std::optional<bool> ask_permission(HWND owner, const std::string& product,
                                   const site_permissions::Prompt& prompt) {
  std::wstring title = system::to_wide(product);
  std::wstring question = system::to_wide(prompt.question);
  std::wstring detail = system::to_wide(prompt.detail);
  std::wstring deny = system::to_wide(site_permissions::kDenyLabel);
  std::wstring allow = system::to_wide(site_permissions::kAllowLabel);
  const TASKDIALOG_BUTTON buttons[] = {{kDeny, deny.c_str()}, {kAllow, allow.c_str()}};
  TASKDIALOGCONFIG dialog{};
  dialog.cbSize = sizeof dialog;
  dialog.hwndParent = owner;
  dialog.dwFlags = TDF_ALLOW_DIALOG_CANCELLATION;
  dialog.pszWindowTitle = title.c_str();
  dialog.pszMainIcon = TD_INFORMATION_ICON;
  dialog.pszMainInstruction = question.c_str();
  dialog.pszContent = detail.c_str();
  dialog.cButtons = ARRAYSIZE(buttons);
  dialog.pButtons = buttons;
  dialog.nDefaultButton = kDeny;
  int pressed = 0;
  // A dialog that could not be shown is a question left unanswered.
  if (FAILED(TaskDialogIndirect(&dialog, &pressed, nullptr, nullptr))) return std::nullopt;
  if (pressed == kAllow) return true;
  if (pressed == kDeny) return false;
  return std::nullopt;
}

}  // namespace keel::win32
