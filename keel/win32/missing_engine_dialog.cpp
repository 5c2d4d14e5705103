#include "missing_engine_dialog.hpp"

#include <commctrl.h>

#include "engine/engine_discovery.hpp"
#include "shell_desktop.hpp"
#include "system/win32/win32_text.hpp"

namespace keel::win32 {
namespace {

HRESULT CALLBACK on_dialog_event(HWND, UINT event, WPARAM, LPARAM, LONG_PTR) {
  // The text's one link is the download page. Not opening it leaves the dialog as it is.
  if (event == TDN_HYPERLINK_CLICKED) open_with_shell(std::string(engine::kEngineDownloadUrl));
  return S_OK;
}

}  // namespace

void show_missing_engine_dialog(HWND owner, const engine::NoEngine& lack) {
  // Without the link class registered, the dialog would not show its link text at all.
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_LINK_CLASS};
  InitCommonControlsEx(&controls);

  std::wstring title = system::to_wide(engine::kMissingEngineTitle);
  std::wstring content = system::to_wide(engine::missing_engine_message(lack));
  TASKDIALOGCONFIG dialog{};
  dialog.cbSize = sizeof dialog;
  dialog.hwndParent = owner;
  dialog.dwFlags = TDF_ENABLE_HYPERLINKS | TDF_ALLOW_DIALOG_CANCELLATION;
  dialog.dwCommonButtons = TDCBF_CANCEL_BUTTON;
  dialog.pszWindowTitle = title.c_str();
  dialog.pszMainIcon = TD_ERROR_ICON;
  dialog.pszContent = content.c_str();
  dialog.pfCallback = on_dialog_event;
  TaskDialogIndirect(&dialog, nullptr, nullptr, nullptr);
}

}  // namespace keel::win32
