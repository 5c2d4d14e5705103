/*
 * Shows a task dialog with two custom buttons and maps the pressed one to a bool, or to nothing
 * when neither was pressed.
 */
#include "task_question.hpp"

#include <commctrl.h>

#include "system/win32/win32_text.hpp"

namespace keel::win32 {
namespace {

// Starting at 100 keeps these clear of the standard ids, such as IDCANCEL (2), which a dismissed
// dialog reports and which falls through to the final nullopt.
enum Button { kFirst = 100, kSecond = 101 };

}  // namespace

std::optional<bool> ask_task_question(HWND owner, const TaskQuestion& question) {
  // The dialog's configuration holds bare pointers into these strings, so they must stay alive
  // until TaskDialogIndirect returns.
  std::wstring title = system::to_wide(question.title);
  std::wstring asked = system::to_wide(question.question);
  std::wstring detail = system::to_wide(question.detail);
  std::wstring first = system::to_wide(question.first);
  std::wstring second = system::to_wide(question.second);
  const TASKDIALOG_BUTTON buttons[] = {{kFirst, first.c_str()}, {kSecond, second.c_str()}};
  TASKDIALOGCONFIG dialog{};
  dialog.cbSize = sizeof dialog;
  dialog.hwndParent = owner;
  dialog.dwFlags = TDF_ALLOW_DIALOG_CANCELLATION;
  dialog.pszWindowTitle = title.c_str();
  dialog.pszMainIcon = question.icon;
  dialog.pszMainInstruction = asked.c_str();
  dialog.pszContent = detail.c_str();
  dialog.cButtons = ARRAYSIZE(buttons);
  dialog.pButtons = buttons;
  dialog.nDefaultButton = question.second_is_default ? kSecond : kFirst;
  int pressed = 0;
  if (FAILED(TaskDialogIndirect(&dialog, &pressed, nullptr, nullptr))) return std::nullopt;
  if (pressed == kSecond) return true;
  if (pressed == kFirst) return false;
  return std::nullopt;
}

}  // namespace keel::win32
